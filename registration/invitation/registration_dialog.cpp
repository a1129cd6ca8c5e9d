/*
 * Runs the invitation screen as a modal dialog. WM_INITDIALOG loads the banner, sets the caption
 * and button texts, subclasses the picture controls, makes the fonts, lays out the controls and
 * then notes the installer's stored agreement. LayoutControls measures texts in the real fonts,
 * passes them to LayoutInvitation, applies the placements and builds the ImageItems that
 * PictureProc and ImageButtonWndProc paint from, while WM_CTLCOLORSTATIC gives the button layout's
 * texts the card's own pixels as background. Register and the image button go through OnCommand:
 * Busy blocks re-entry, the agreement is settled, the registration sequence runs under a progress
 * dialog and the resulting page opens. Skip sends a notice and ends the dialog.
 */
#include "invitation/registration_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <iterator>
#include <limits>

#include "invitation/invitation_rules.h"
#include "printerutil/register_sequence.h"
#include "printerutil/result_report.h"
#include "printerutil/server_param.h"
#include "resource.h"
#include "screens/agreement_dialog.h"
#include "screens/run_with_progress.h"
#include "ui/center_window.h"
#include "ui/dialog_font.h"
#include "ui/dialog_layout.h"
#include "ui/paint_scope.h"
#include "winutil/registry_values.h"

namespace qelinvitation {

namespace {

// The controls that show a picture and paint it themselves.
constexpr int kPictureControls[] = {IDC_INVITATION_BANNER, IDC_INVITATION_PICTURE,
                                    IDC_INVITATION_IMAGE1, IDC_INVITATION_IMAGE2};

// ORs the bits into the style, keeping those the control already has.
void AddStyle(HWND control, LONG_PTR style) noexcept {
    ::SetWindowLongPtrW(control, GWL_STYLE, ::GetWindowLongPtrW(control, GWL_STYLE) | style);
}

// Stands in for facts the opener did not give: empty texts, no printer.
qelinfo::IApplicationInfo& FactsOrNone(qelinfo::IApplicationInfo* facts) {
    // A single empty instance shared by every call, made on first use.
    static qelinfo::ApplicationInfo none;
    return facts != nullptr ? *facts : none;
}

// The tallest client area that the work area of the window's monitor holds with the window's
// frame: how far a longer translation may grow the screen.
int WorkAreaClientHeight(HWND window) noexcept {
    RECT outer{};
    RECT inner{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetWindowRect(window, &outer) || !::GetClientRect(window, &inner) ||
        !::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        // When any query fails there is no limit, and the layout grows as far as its content
        // needs.
        return std::numeric_limits<int>::max();
    }
    // The frame is the window height minus the client height. Example: a 1040-pixel work area, a
    // 600-pixel window and a 570-pixel client give 1040 - 30 = 1010.
    return (monitor.rcWork.bottom - monitor.rcWork.top) -
           ((outer.bottom - outer.top) - (inner.bottom - inner.top));
}

// True while a registration runs; cleared on every way out.
class Busy {
public:
    // The flag is set on construction and cleared in the destructor, so it is cleared even when an
    // exception leaves the scope; copying is deleted so that only one object clears it.
    explicit Busy(bool& flag) noexcept : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};

} // namespace

RegistrationDialog::~RegistrationDialog() = default;

void RegistrationDialog::SetDeviceData(const std::shared_ptr<printerutil::stDeviceData>& device) {
    if (!device) {
        return;
    }
    modelName_ = device->modelName;
    serialNumber_ = device->serialNumber;
    address_ = device->address;
    extra_ = device->extra;
    regionCode_ = device->regionCode;
    connectionKind_ = device->connectionKind;
    macAddress_ = device->macAddress;
    agreementState_ = device->agreement;
    qelSupport_ = device->qelSupport;
    connection_ = device->connection;
    serviceKind_ = device->serviceKind;
}

INT_PTR RegistrationDialog::DoModal(HWND owner) {
    return DialogController::DoModal(IDD_INVITATION, owner);
}

// Looks up the installed device's stored send-info answer under that key. When one exists it
// becomes agreement_.agreement and the result is true; otherwise agreement_ stays as it was.
bool RegistrationDialog::IsSendInfoAgreed(const std::wstring& key) {
    const std::optional<DWORD> record =
        qelwinutil::FindInstalledDeviceSendInfoAgree(FactsOrNone(facts_).GetDeviceName(), key);
    if (!record) {
        return false;
    }
    agreement_.agreement = static_cast<int>(*record);
    return true;
}

std::optional<DWORD> RegistrationDialog::LookUpInstallerRecord() const {
    // The serial number serves as the key when no installer key is set.
    return qelwinutil::FindInstalledDeviceSendInfoAgree(
        FactsOrNone(facts_).GetDeviceName(), installerKey_.empty() ? serialNumber_ : installerKey_);
}

bool RegistrationDialog::ButtonLayoutActive() const {
    return layout_ == LayoutKind::kButton;
}

INT_PTR RegistrationDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        // Returning FALSE tells the dialog manager not to pick a focus itself; focus goes to
        // Register once the window is shown.
        return FALSE;
    case WM_SHOWWINDOW:
        // Only when the window is shown (wParam non-zero), not when it is hidden; centring then
        // uses the size LayoutControls set.
        if (wParam) {
            ::SetFocus(Item(IDC_INVITATION_REGISTER));
            qelui::CenterWindow(Window());
        }
        return TRUE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_CTLCOLORSTATIC:
        // Returns a brush handle as INT_PTR, or FALSE to keep the default colours.
        return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        return FALSE;
    }
}

void RegistrationDialog::OnInitDialog() {
    HWND dialog = Window();
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    // LR_SHARED leaves the banner to the system, so no item owns it; PaintPicture draws it
    // directly.
    banner_ = static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(IDB_INVITATION_BANNER),
                                                IMAGE_BITMAP, 0, 0, LR_SHARED));
    SetCaptionText(CaptionText(FactsOrNone(facts_).GetServiceKind()));
    SetButtonTexts();
    for (int id : kPictureControls) {
        // Each paints its whole area itself, so it must clip what lies under it like any window
        // (a transparent window would let the card paint over it).
        HWND picture = Item(id);
        ::SetWindowLongPtrW(picture, GWL_EXSTYLE,
                            ::GetWindowLongPtrW(picture, GWL_EXSTYLE) & ~WS_EX_TRANSPARENT);
        ::SetWindowSubclass(picture, &RegistrationDialog::PictureProc, 0,
                            reinterpret_cast<DWORD_PTR>(this));
    }
    // The title font is made before LayoutControls, which measures titles with it; the body font
    // is made inside LayoutControls.
    titleFont_ = OwnFont(12, FW_BOLD);
    qelui::SetControlFont(Item(IDC_INVITATION_TITLE1), titleFont_);
    qelui::SetControlFont(Item(IDC_INVITATION_TITLE2), titleFont_);
    buttonFont_ = OwnFont(10, FW_NORMAL);
    qelui::SetControlFont(Item(IDC_INVITATION_SKIP), buttonFont_);
    qelui::SetControlFont(Item(IDC_INVITATION_REGISTER), buttonFont_);
    LayoutControls();
    // Runs after the layout, with the record stored under the installer key or the serial number.
    NoteInstallerRecord(agreement_, LookUpInstallerRecord());
}

void RegistrationDialog::SetButtonTexts() {
    qelinfo::IApplicationInfo& facts = FactsOrNone(facts_);
    // The Skip and Register texts, and whether the image button is shown, follow from region,
    // service kind, area and agreement state.
    const ButtonTexts texts = ChooseButtonTexts(facts.GetRegionCode(), facts.GetServiceKind(),
                                                facts.GetArea(), agreementState_);
    SetItemText(IDC_INVITATION_SKIP, texts.skip);
    SetItemText(IDC_INVITATION_REGISTER, texts.registration);
    HWND button = Item(IDC_INVITATION_IMAGE_BUTTON);
    // Only a shown image button is subclassed, so only then does it paint itself and follow the
    // mouse.
    if (texts.imageButton) {
        ::SetWindowSubclass(button, &RegistrationDialog::ImageButtonWndProc, 0,
                            reinterpret_cast<DWORD_PTR>(this));
        ::ShowWindow(button, SW_SHOW);
    } else {
        ::ShowWindow(button, SW_HIDE);
    }
}

void RegistrationDialog::LayoutControls() {
    HWND dialog = Window();
    // Cleared first, so a repeated layout keeps none of the earlier items; each item deletes its
    // own bitmap.
    illustrationItems_.clear();
    // The screen, its text and its pictures grow with the fonts, so the text keeps its lines.
    pixelsPerInch_ = qelui::PixelsPerInchY(dialog);
    // The designed size is set first; LayoutInvitation may then make the client taller.
    const SIZE client = InvitationClientSize(pixelsPerInch_);
    qelui::SetClientSize(dialog, client.cx, client.cy);
    // Made on every layout, so the body font matches the density just read.
    bodyFont_ = OwnFont(11, FW_NORMAL);
    qelui::SetControlFont(Item(IDC_INVITATION_BODY1), bodyFont_);
    qelui::SetControlFont(Item(IDC_INVITATION_BODY2), bodyFont_);

    qelinfo::IApplicationInfo& facts = FactsOrNone(facts_);
    std::vector<ContentRow> rows;
    std::vector<std::wstring> images;
    if (const qelinfo::IllustrationMap* content = facts.GetIllustrations()) {
        for (const auto& [key, entry] : *content) {
            // Keeps only as many entries as there are rows of controls; images stays aligned with
            // rows by index.
            if (rows.size() == std::size(kRowControls)) {
                break;
            }
            rows.push_back({entry.title, entry.body, !entry.imageFile.empty()});
            images.push_back(entry.imageFile);
        }
    }
    layout_ = ChooseLayout(facts.GetRegionCode(), facts.GetServiceKind(), agreementState_);

    // In the fonts the first row's title and body show them with.
    const MeasureText measure = [&](TextFont font, const std::wstring& text, int wrapWidth) {
        // Measures in the first row's controls; the second row uses the same fonts, so its texts
        // measure the same.
        const bool title = font == TextFont::kTitle;
        return qelui::TextExtent(Item(title ? IDC_INVITATION_TITLE1 : IDC_INVITATION_BODY1),
                                 title ? titleFont_ : bodyFont_, text, wrapWidth);
    };
    const InvitationLayout placed =
        LayoutInvitation(layout_, rows, pixelsPerInch_, measure, WorkAreaClientHeight(dialog));
    qelui::SetClientSize(dialog, placed.client.cx, placed.client.cy);
    for (const Placement& place : placed.controls) {
        HWND control = Item(place.id);
        // The image button's visibility stays as SetButtonTexts left it, so here the button is
        // only moved, and only when the layout places it.
        if (place.id == IDC_INVITATION_IMAGE_BUTTON) {
            // Shown or hidden by the button rule; only its place comes from here.
            if (place.shown) {
                qelui::PlaceControl(control, place.x, place.y, place.width, place.height);
            }
            continue;
        }
        // A hidden control keeps its old place; only shown controls are moved.
        if (place.shown) {
            qelui::PlaceControl(control, place.x, place.y, place.width, place.height);
        }
        ::ShowWindow(control, place.shown ? SW_SHOW : SW_HIDE);
    }

    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    // The colour laid under the PNGs' transparent parts, for the button faces and the row pictures
    // alike.
    const COLORREF background = ::GetSysColor(COLOR_WINDOW);
    if (layout_ == LayoutKind::kButton) {
        // The card lies under everything else and the image button over everything else, and
        // neither is painted over by what lies on it.
        for (int id : {IDC_INVITATION_PICTURE, IDC_INVITATION_BODY1, IDC_INVITATION_BODY2}) {
            // WS_CLIPSIBLINGS keeps each of these from painting over the siblings that overlap it.
            AddStyle(Item(id), WS_CLIPSIBLINGS);
        }
        ::SetWindowPos(Item(IDC_INVITATION_PICTURE), HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowPos(Item(IDC_INVITATION_IMAGE_BUTTON), HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Its item deletes the bitmap, so it is loaded as the item's own copy.
        qelwin::unique_hgdiobj card(
            ::LoadImageW(instance, MAKEINTRESOURCEW(IDB_INVITATION_CARD), IMAGE_BITMAP, 0, 0, 0));
        // grownBy is in design pixels and the card bitmap is drawn for 96 pixels per inch, so the
        // card is lengthened by that many rows before GrownCopy scales it.
        if (placed.grownBy > 0) {
            // The grown card: its plain middle drawn longer, its corners kept.
            qelwin::unique_hgdiobj longer(
                LengthenedCopy(static_cast<HBITMAP>(card.get()), placed.grownBy));
            // If lengthening fails, the card keeps its designed height.
            if (longer) {
                card = std::move(longer);
            }
        }
        // The item takes ownership of the card bitmap, so release hands it over.
        illustrationItems_.emplace_back(dialog, static_cast<HBITMAP>(card.release()),
                                        IDC_INVITATION_PICTURE, kIllustrationKey);
        cardBrush_.reset();
        // A copy at the size the card is drawn, so the pattern brush's pixels match those
        // PaintPicture draws on the card control.
        shownCard_.reset(GrownCopy(illustrationItems_.back().Bitmap(), pixelsPerInch_));
        if (shownCard_) {
            cardBrush_.reset(::CreatePatternBrush(static_cast<HBITMAP>(shownCard_.get())));
        }
        // The button faces do not depend on the layout's size, so they are loaded once and kept
        // across later layouts.
        if (buttonItems_.empty()) {
            for (const wchar_t* file : kImageButtonFiles) {
                // One item per face file; a face that fails to load holds null and draws nothing.
                buttonItems_.emplace_back(dialog, LoadPngAsHBitmap(file, background),
                                          IDC_INVITATION_IMAGE_BUTTON, kImageButtonKey);
            }
        }
    }
    // Texts are set after placement; images[i] belongs to rows[i].
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowControls& controls = kRowControls[i];
        ::SetDlgItemTextW(dialog, controls.title, rows[i].title.c_str());
        ::SetDlgItemTextW(dialog, controls.body, rows[i].body.c_str());
        if (rows[i].hasImage) {
            // A missing or unreadable PNG gives a null bitmap, and the item then draws nothing.
            illustrationItems_.emplace_back(dialog, LoadPngAsHBitmap(images[i], background),
                                            controls.image, kIllustrationKey);
        }
    }
}

void RegistrationDialog::OnDestroy() noexcept {
    // Frees the card and the pictures; buttonItems_ and the brushes stay until the object goes.
    illustrationItems_.clear();
}

INT_PTR RegistrationDialog::OnControlColour(HDC dc, HWND control) {
    const int id = ::GetDlgCtrlID(control);
    // Only the first row's title and body get the card background, and only in the button layout
    // once the items are built.
    if (!illustrationItems_.empty() && ButtonLayoutActive() &&
        (id == IDC_INVITATION_BODY1 || id == IDC_INVITATION_TITLE1)) {
        ::SetBkColor(dc, RGB(255, 255, 255));
        const SIZE card = BitmapSize(static_cast<HBITMAP>(shownCard_.get()));
        // Without the grown card (its copy or its brush failed), the text falls back to plain
        // white.
        if (!cardBrush_ || card.cx <= 0 || card.cy <= 0) {
            return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        }
        // The card's own pixels behind the text: a white box would cut through its pictures.
        RECT cardPlace{};
        RECT own{};
        ::GetWindowRect(Item(IDC_INVITATION_PICTURE), &cardPlace);
        ::GetWindowRect(control, &own);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetBrushOrgEx(dc, ((cardPlace.left - own.left) % card.cx + card.cx) % card.cx,
                        ((cardPlace.top - own.top) % card.cy + card.cy) % card.cy, nullptr);
        return reinterpret_cast<INT_PTR>(cardBrush_.get());
    }
    return FALSE;
}

INT_PTR RegistrationDialog::OnCommand(int id, int code) {
    switch (id) {
    case IDC_INVITATION_REGISTER:
    case IDC_INVITATION_IMAGE_BUTTON:
    case IDC_INVITATION_SKIP:
        // Only a click counts (an owner-drawn button also reports double clicks and focus),
        // and nothing starts while a registration runs.
        if (code != BN_CLICKED || registering_) {
            // TRUE marks the command handled, even when it is ignored.
            return TRUE;
        }
        if (id == IDC_INVITATION_SKIP) {
            OnSkip();
        } else {
            // Register and the image button both register; command_ later picks the launch mode.
            OnRegisterCommand(id);
        }
        return TRUE;
    case IDCANCEL:
        // Escape and the close request do not close the invitation.
        return TRUE;
    default:
        return FALSE;
    }
}

void RegistrationDialog::OnRegisterCommand(int id) {
    // registering_ stays set until this returns, so OnCommand ignores further clicks, including
    // clicks posted while the progress dialog runs.
    const Busy busy(registering_);
    int done = 0;
    try {
        command_ = id;
        // SettleAgreement gets one callback that rereads the installer record and one that asks
        // the user in the agreement dialog; only a settled agreement goes on to register.
        const bool agreed = SettleAgreement(
            agreement_, [this] { return LookUpInstallerRecord(); },
            [this] {
                qelscreens::AgreementDialog agreement(Texts(), facts_);
                return agreement.DoModal(Window());
            });
        // Register returns 1 when the screen should close.
        done = agreed ? Register() : 0;
    } catch (...) {
        // The agreement step failed, or the handling of a failure did: the failure box, and
        // the screen stays for another try.
        try {
            AfterRegistrationFailure(std::current_exception());
        } catch (...) {
        }
        done = 0;
    }
    if (done == 1) {
        // The dialog's result is the id of the button; after a failure the dialog stays open.
        End(id);
    }
}

void RegistrationDialog::FillLaunchContext(qelinfo::ApplicationInfo& local) {
    qelinfo::IApplicationInfo& facts = FactsOrNone(facts_);
    // Any non-zero qelSupport_ or agreementState_ counts as set.
    local.SetLaunchContext(qelSupport_ != 0, agreementState_ != 0, facts.GetDeviceName(),
                           serialNumber_, facts.GetLanguageCode(), facts.GetResidence(),
                           facts.GetArea(), regionCode_, serviceKind_, facts.GetLaunchMode());
}

int RegistrationDialog::Register() {
    // Without a printer address nothing is sent, yet the screen closes just as after a
    // registration.
    if (printerAddress_.empty()) {
        return 1;
    }
    printerutil::stRegSeqResult result;
    std::exception_ptr failure;
    try {
        result = RunRegistration();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A recovery that applied a network registers again, with the state it left.
        return AfterRegistrationFailure(failure) ? Register() : 0;
    }
    // An empty address opens nothing (the shell would open a folder); the screen closes all
    // the same, the registration having run.
    system_.OpenPage(result.url);
    return 1;
}

printerutil::stRegSeqResult RegistrationDialog::RunRegistration() {
    qelinfo::IApplicationInfo& facts = FactsOrNone(facts_);
    const std::shared_ptr<printerutil::stServerParam> server =
        printerutil::BuildServerParam(regionCode_, facts.GetResidence(), facts.GetArea());
    auto printer = std::make_shared<printerutil::stRegsterParam>();
    printer->modelName = facts.GetDeviceName();
    printer->serialNumber = serialNumber_;
    printer->macAddress = macAddress_;
    printer->region = regionCode_;
    printer->agreement = agreementState_;
    printer->address = printerAddress_;
    printer->connectionKind = connectionKind_;

    qelinfo::ApplicationInfo local;
    FillLaunchContext(local);
    // The image button registers with the launch-screen mode, Register with the
    // installer-registration mode.
    local.SetLaunchMode(command_ == IDC_INVITATION_IMAGE_BUTTON ? qelinfo::kLaunchScreen
                                                                : qelinfo::kLaunchInstallerReg);
    local.SetUsbRetried(usbRetry_);
    // Without a USB retry the user action is recorded as 1; after a retry the earlier value is
    // kept.
    if (usbRetry_ == 0) {
        userAction_ = 1;
    }
    local.SetUserAction(userAction_);
    local.SetSendInfoCode(agreement_.sendInfo);
    // Runs the sequence under a status progress dialog owned by this screen, with a cancel flag
    // the sequence can check; the sequence's result or exception returns here.
    return qelscreens::RunWithProgress(qelscreens::ProgressDialog::kStatus, Window(), Texts(), L"",
                                       [&](qelscreens::CancelFlag* cancel) {
                                           return printerutil::StartRegisterSequence(
                                               &local, cancel, server, printer);
                                       });
}

void RegistrationDialog::OnSkip() {
    try {
        qelinfo::ApplicationInfo local;
        FillLaunchContext(local);
        local.SetUsbRetried(usbRetry_);
        local.SetUserAction(userAction_);
        local.SetSendInfoCode(agreement_.sendInfo);
        local.SetLaunchMode(qelinfo::kLaunchInstallerReg);
        // Sends the same launch context as a registration, always with the installer's launch
        // mode, to the gateway of the current service addresses.
        printerutil::SendInvitationNotice(&local, printerutil::CurrentServiceAddresses().gateway);
    } catch (...) {
        // The notice is a courtesy to the gateway: the user who skips leaves all the same.
    }
    // The dialog ends whether or not the notice was sent.
    End(IDC_INVITATION_SKIP);
}

// Painting ---------------------------------------------------------------------------------

void RegistrationDialog::PaintBackground(HWND control, HDC dc) const {
    RECT area{};
    ::GetClientRect(control, &area);
    // Asks the dialog for the control's background brush, as the control itself would, so the
    // card's pattern shows behind the texts and the button alike; without a brush, the dialog face
    // colour is used.
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(Window(), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(control)));
    ::FillRect(dc, &area, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_3DFACE));
}

void RegistrationDialog::PaintPicture(HWND control, HDC dc) const {
    PaintBackground(control, dc);
    const int id = ::GetDlgCtrlID(control);
    // The banner is drawn from the shared resource bitmap, not from an item.
    if (id == IDC_INVITATION_BANNER) {
        DrawTransparent(dc, 0, 0, banner_, kBannerKey, pixelsPerInch_);
    }
    // Draws every item that belongs to this control: the card on the picture control, the row
    // pictures on their image controls.
    for (const ImageItem& item : illustrationItems_) {
        if (item.ControlId() == id) {
            item.Draw(dc, 0, 0, pixelsPerInch_);
        }
    }
}

void RegistrationDialog::PaintImageButton(HWND button, HDC dc) const {
    // What lies behind the button shows through the key: the dialog, then the pictures.
    PaintBackground(button, dc);
    RECT own{};
    ::GetWindowRect(button, &own);
    // Each visible picture under the button is drawn at its offset from the button's corner and
    // clipped to the button, so it shows through the faces' key colour.
    for (const ImageItem& item : illustrationItems_) {
        HWND control = Item(item.ControlId());
        RECT under{};
        RECT overlap{};
        if (!::IsWindowVisible(control) || !::GetWindowRect(control, &under) ||
            !::IntersectRect(&overlap, &own, &under)) {
            continue;
        }
        item.Draw(dc, under.left - own.left, under.top - own.top, pixelsPerInch_);
    }
    // Faces are drawn only when every file made an item, so the index from Look always has an item
    // to draw.
    if (buttonItems_.size() == std::size(kImageButtonFiles)) {
        buttonItems_[static_cast<std::size_t>(buttonState_.Look())].Draw(dc, 0, 0, pixelsPerInch_);
    }
}

LRESULT CALLBACK RegistrationDialog::PictureProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR id,
                                                 DWORD_PTR self) noexcept {
    auto* dialog = reinterpret_cast<RegistrationDialog*>(self);
    switch (message) {
    case WM_ERASEBKGND:
        // Erasing is skipped because the paint covers the whole area.
        return 1; // the paint covers it all
    case WM_PAINT: {
        // PaintScope begins and ends the paint, and is also destroyed when drawing throws, so the
        // area is validated in every case.
        const qelui::PaintScope paint(window);
        if (paint.dc() != nullptr) {
            try {
                dialog->PaintPicture(window, paint.dc());
            } catch (...) {
                // A picture that cannot be drawn stays empty.
            }
        }
        return 0;
    }
    case WM_PRINTCLIENT:
        try {
            // Paints into the DC passed in wParam.
            dialog->PaintPicture(window, reinterpret_cast<HDC>(wParam));
        } catch (...) {
        }
        return 0;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, &RegistrationDialog::PictureProc, id);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK RegistrationDialog::ImageButtonWndProc(HWND window, UINT message, WPARAM wParam,
                                                        LPARAM lParam, UINT_PTR id,
                                                        DWORD_PTR self) noexcept {
    auto* dialog = reinterpret_cast<RegistrationDialog*>(self);
    // A single try covers the whole switch, because the callback is noexcept.
    try {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            // Always validated, also when there is nothing to draw or the drawing throws.
            const qelui::PaintScope paint(window);
            if (paint.dc() != nullptr) {
                dialog->PaintImageButton(window, paint.dc());
            }
            return 0;
        }
        case WM_PRINTCLIENT:
            dialog->PaintImageButton(window, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_MOUSEMOVE:
            dialog->OnImageButtonMouse(window, MouseEvent::kMove, lParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            dialog->OnImageButtonMouse(window, MouseEvent::kDown, lParam);
            return 0;
        case WM_LBUTTONUP:
            dialog->OnImageButtonMouse(window, MouseEvent::kUp, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            dialog->OnImageButtonMouse(window, MouseEvent::kCaptureLost, lParam);
            // break rather than return: the loss of capture also goes on to the default handling.
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(window, &RegistrationDialog::ImageButtonWndProc, id);
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing thrown may pass the system's window code; the button goes back to normal.
        return 0;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

void RegistrationDialog::OnImageButtonMouse(HWND button, MouseEvent event, LPARAM lParam) {
    const bool inside =
        InsideImageButton(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), pixelsPerInch_);
    // buttonState_ turns the event and the hit into a reaction; the code below only carries it
    // out.
    const ButtonReaction reaction = buttonState_.On(event, inside);
    if (reaction.capture) {
        ::SetCapture(button);
    }
    // Released only while this button holds the capture.
    if (reaction.release && ::GetCapture() == button) {
        ::ReleaseCapture();
    }
    if (reaction.repaint) {
        ::InvalidateRect(button, nullptr, FALSE);
    }
    // The click is posted, not sent, so OnCommand handles it after this mouse message, through the
    // same BN_CLICKED path as the other buttons.
    if (reaction.click) {
        ::PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(IDC_INVITATION_IMAGE_BUTTON, BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
    }
}

} // namespace qelinvitation
