/*
 * Lays out and runs the agreement dialog. LayOutAgreement turns a density, the caption's button
 * height and the measured heights of the heading and note texts into pixel places. OnInitDialog
 * sets the fonts and texts, measures those two texts, applies the layout and then centres the
 * dialog, in that order. OnMessage ends the dialog only on Agree or Disagree.
 */
#include "screens/agreement_dialog.h"

#include <algorithm>

#include "ui/center_window.h"
#include "ui/dialog_font.h"
#include "ui/dialog_layout.h"
#include "ui/text_ids.h"

namespace qelscreens {

namespace {

// Client area of the laid-out dialog, in pixels at 96 pixels per inch.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 320;

} // namespace

qelui::PixelLayout LayOutAgreement(int pixelsPerInch, int captionButtonHeight, int headingHeight,
                                   int noteHeight) {
    const auto S = [pixelsPerInch](int pixels) {
        return qelui::ScaleToDensity(pixels, pixelsPerInch);
    };
    // One line of the 9-point font in pixels, plus 4: at 96 pixels per inch 9 * 96 / 72 + 4 = 16,
    // at 120 it is 15 + 4 = 19.
    const int line = ::MulDiv(9, pixelsPerInch, 72) + 4;
    const int heading = std::max(line, headingHeight);
    const int note = std::max(2 * line, noteHeight);
    // The height the texts need beyond one heading line and two note lines, which moves the note,
    // the buttons and the lower edge down: at 96 with needs of 32 and 48, down = 16 + 16 = 32, so
    // Agree goes from 4 * 16 + 194 = 258 to 290 and the client height from 320 - 18 = 302 to 334.
    const int down = heading - line + note - 2 * line;
    const int buttons = 4 * line + S(194) + down;
    return {{S(kClientWidth), S(kClientHeight) - captionButtonHeight + down},
            {
                {IDC_AGREEMENT_HEADING, S(20), S(20), S(560), heading},
                {IDC_AGREEMENT_TEXT, S(20), heading + S(28), S(560), S(150)},
                {IDC_AGREEMENT_NOTE, S(20), heading + S(186), S(560), note},
                {IDC_AGREE, S(430), buttons, S(150), S(25)},
                {IDC_DISAGREE, S(267), buttons, S(150), S(25)},
            }};
}

std::wstring WithCarriageReturns(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 8);
    for (wchar_t c : text) {
        if (c == L'\n') {
            // "a\nb" becomes "a\r\nb"; the reserve above only sets capacity.
            out += L'\r';
        }
        out += c;
    }
    return out;
}

INT_PTR AgreementDialog::DoModal(HWND owner) {
    SetViewModel(nullptr);
    // OnMessage calls End only with IDC_AGREE or IDC_DISAGREE, the values of kAgreed and
    // kDeclined.
    return DialogController::DoModal(IDD_AGREEMENT, owner);
}

INT_PTR AgreementDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE;
    // WM_SHOWWINDOW comes on hiding as well as showing; each time, focus goes to Disagree rather
    // than Agree.
    case WM_SHOWWINDOW:
        ::SetFocus(Item(IDC_DISAGREE));
        return FALSE;
    case WM_COMMAND: {
        // Only the two buttons answer; IDCANCEL (Escape, the close request) is no answer.
        const int id = LOWORD(wParam);
        if (id == IDC_AGREE || id == IDC_DISAGREE) {
            End(id);
        }
        return FALSE;
    }
    // A read-only edit box asks for its colours with WM_CTLCOLORSTATIC; the brush handed back is a
    // stock object, so nothing has to free it.
    case WM_CTLCOLORSTATIC:
        // The read-only agreement text shows on white, like a page.
        if (reinterpret_cast<HWND>(lParam) == Item(IDC_AGREEMENT_TEXT)) {
            ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void AgreementDialog::OnInitDialog() {
    HWND dialog = Window();
    const HFONT heading = OwnFont(9, FW_BOLD);
    const HFONT note = OwnFont(9, FW_NORMAL);
    qelui::SetControlFont(Item(IDC_AGREEMENT_HEADING), heading);
    qelui::SetControlFont(Item(IDC_AGREEMENT_NOTE), note);
    const HFONT buttons = OwnFont(10, FW_NORMAL);
    qelui::SetControlFont(Item(IDC_AGREE), buttons);
    qelui::SetControlFont(Item(IDC_DISAGREE), buttons);

    std::wstring headingText;
    std::wstring noteText;
    // With no text library both texts stay empty, needed gives 0 and the layout keeps one heading
    // line and two note lines.
    if (const qelui::TextLibrary* texts = Texts()) {
        headingText = texts->LoadText(qelui::text::kAgreementHeading);
        noteText = texts->LoadText(qelui::text::kAgreementNote);
        // A null facts_ gets the plain caption.
        const bool noServiceYet = facts_ != nullptr && facts_->GetServiceKind() == L"auto";
        SetCaptionText(noServiceYet ? qelui::text::kCaptionNoService : qelui::text::kCaption);
        SetItemText(IDC_AGREEMENT_HEADING, qelui::text::kAgreementHeading);
        // Set directly rather than through SetItemText because the text must first get its
        // carriage returns.
        const std::wstring body = WithCarriageReturns(texts->LoadText(qelui::text::kAgreementText));
        ::SetDlgItemTextW(dialog, IDC_AGREEMENT_TEXT, body.c_str());
        SetItemText(IDC_AGREEMENT_NOTE, qelui::text::kAgreementNote);
        SetItemText(IDC_AGREE, qelui::text::kAgreeButton);
        SetItemText(IDC_DISAGREE, qelui::text::kDisagreeButton);
    }
    // The heading and the note as tall as their texts wrapped at their width.
    const int dpi = qelui::PixelsPerInchY(dialog);
    // Measured with the fonts the controls were given above and at 560 scaled, their layout width,
    // so the heights match how the controls wrap.
    const auto needed = [&](int id, HFONT font, const std::wstring& text) {
        return text.empty() ? 0
                            : static_cast<int>(qelui::TextExtent(Item(id), font, text,
                                                                 qelui::ScaleToDensity(560, dpi))
                                                   .cy);
    };
    qelui::ApplyLayout(dialog, LayOutAgreement(dpi, ::GetSystemMetrics(SM_CYSIZE),
                                               needed(IDC_AGREEMENT_HEADING, heading, headingText),
                                               needed(IDC_AGREEMENT_NOTE, note, noteText)));
    // After the layout, which sets the dialog's final size.
    qelui::CenterWindow(dialog);
    ::ShowWindow(dialog, SW_SHOW);
}

} // namespace qelscreens
