#include "invitation/invitation_layout.h"

#include <algorithm>
#include <limits>

#include "resource.h"
#include "ui/dialog_layout.h"

namespace qelinvitation {

const RowControls kRowControls[2] = {
    {IDC_INVITATION_TITLE1, IDC_INVITATION_IMAGE1, IDC_INVITATION_BODY1},
    {IDC_INVITATION_TITLE2, IDC_INVITATION_IMAGE2, IDC_INVITATION_BODY2},
};

namespace {

// Lines a text of that width takes in a column: the width divided by the column, rounded up.
int Lines(LONG textWidth, int column) {
    return textWidth <= 0 ? 0 : static_cast<int>((textWidth + column - 1) / column);
}

Placement Hidden(int id) {
    Placement hidden{id};
    hidden.shown = false;
    return hidden;
}

// Space the button layout keeps between the banner and the first title, and between the text and
// the card's lower edge; every layout keeps it between its texts and the separator.
constexpr int kButtonLayoutGap = 12;
// The card of the button layout: its top and its height.
constexpr int kCardTop = 40;
constexpr int kCardHeight = 420;
// The separator, the buttons' top: what lies below the content.
constexpr int kSeparatorTop = 460;
constexpr int kButtonsTop = 483;
// Where the content must end when the screen has not grown.
constexpr int kContentBottom = kSeparatorTop - kButtonLayoutGap;
// No height limit on a body.
constexpr int kWhole = std::numeric_limits<int>::max();

class Builder {
public:
    Builder(const std::vector<ContentRow>& rows, int pixelsPerInch, const MeasureText& measure)
        : rows_(rows), dpi_(pixelsPerInch), measure_(measure) {}

    // Lays out with the card's lower edge, the separator and the buttons moved down by `down`
    // pixels of the 96-pixels-per-inch design, each body at most as high as its cap (Last).
    void Build(LayoutKind kind, int down, const int (&caps)[2]) {
        out_.clear();
        down_ = down;
        caps_ = caps;
        lowest_ = 0;
        out_.push_back({IDC_INVITATION_BANNER, 0, 0, S(kClientWidth), S(40)});
        out_.push_back(kind == LayoutKind::kButton
                           ? Placement{IDC_INVITATION_PICTURE, 0, S(kCardTop), S(kClientWidth),
                                       S(kCardHeight + down)}
                           : Hidden(IDC_INVITATION_PICTURE));
        Placement imageButton = Hidden(IDC_INVITATION_IMAGE_BUTTON);
        switch (kind) {
        case LayoutKind::kButton:
            ButtonRows(imageButton);
            break;
        case LayoutKind::kTwoColumn:
            TwoColumnRows();
            break;
        case LayoutKind::kList:
            ListRows();
            break;
        }
        out_.push_back(imageButton);
        out_.push_back({IDC_SEPARATOR, 0, S(kSeparatorTop + down), S(kClientWidth), 1});
        out_.push_back({IDC_INVITATION_SKIP, S(332), S(kButtonsTop + down), S(210), S(25)});
        out_.push_back({IDC_INVITATION_REGISTER, S(555), S(kButtonsTop + down), S(210), S(25)});
    }

    // The lowest edge of the content the last Build placed, and whether it stays clear of what
    // lies below it: 12 pixels above the separator (the card's edge), or at the card's edge for
    // the button layout's text before the card grows.
    int Lowest() const { return lowest_; }
    bool Clear(LayoutKind kind) const {
        const bool margin = kind == LayoutKind::kButton && down_ == 0;
        return lowest_ <= S((margin ? kSeparatorTop : kContentBottom) + down_);
    }
    // The least growth, in pixels of the design, that clears content ending at `lowest`.
    int DownFor(int lowest) const {
        int down = std::max(0, ::MulDiv(lowest - S(kContentBottom), kDesignDpi, dpi_));
        while (S(kContentBottom + down) < lowest) {
            ++down;
        }
        return down;
    }
    // The client height with what lies below the content moved down by that much.
    int ClientHeight(int down) const { return S(kClientHeight + down); }

    // The body that reaches lowest and still holds more than its first line (row -1: none), its
    // height and its line height.
    struct Body {
        int row = -1;
        int height = 0;
        int line = 0;
    };
    Body LowestCuttableBody() const {
        Body found;
        int bottom = -1;
        for (std::size_t i = 0; i < std::min(rows_.size(), std::size(kRowControls)); ++i) {
            const Placement& body = Find(kRowControls[i].body);
            const int line = LineHeight(rows_[i].body);
            if (line > 0 && body.y + body.height > bottom && body.height > line) {
                bottom = body.y + body.height;
                found = {static_cast<int>(i), body.height, line};
            }
        }
        return found;
    }
    const std::vector<Placement>& Last() const { return out_; }

private:
    static constexpr int kDesignDpi = 96;

    // A length of the 96-pixels-per-inch design at this density.
    int S(int pixels) const { return qelui::ScaleToDensity(pixels, dpi_); }

    const Placement& Find(int id) const {
        return *std::find_if(out_.begin(), out_.end(),
                             [id](const Placement& p) { return p.id == id; });
    }

    int LineHeight(const std::wstring& text) const {
        return text.empty() ? 0 : static_cast<int>(measure_(TextFont::kBody, text, 0).cy);
    }

    // The height of a text's place: as the layout gives it, or as tall as the text wrapped at the
    // place's width when it needs more (a translation longer than the text drawn for).
    int Fitted(TextFont font, const std::wstring& text, int width, int height) const {
        return text.empty() ? height
                            : std::max(height, static_cast<int>(measure_(font, text, width).cy));
    }

    // A body's height held to its cap (set only where the work area cannot hold it whole).
    int Capped(std::size_t row, int height) const { return std::min(height, caps_[row]); }

    // Places a control of the content and notes how low it reaches.
    void Content(const Placement& place) {
        out_.push_back(place);
        if (place.shown) {
            lowest_ = std::max(lowest_, place.y + place.height);
        }
    }

    // Calls place(index, row, controls) for each row with content and hides the rows without.
    template <typename Place> void EachRow(Place place) {
        for (std::size_t i = 0; i < std::size(kRowControls); ++i) {
            const RowControls& controls = kRowControls[i];
            if (i < rows_.size()) {
                place(i, rows_[i], controls);
            } else {
                out_.push_back(Hidden(controls.title));
                out_.push_back(Hidden(controls.image));
                out_.push_back(Hidden(controls.body));
            }
        }
    }

    void ButtonRows(Placement& imageButton) {
        int y = S(kCardTop + kButtonLayoutGap);
        // The text ends where the card's margin begins; it starts below the image button, which
        // sits under the picture, so the button never covers it and its white box stays on the
        // card, and below the text before it.
        const int textBottom = S(kContentBottom);
        int textAbove = 0;
        EachRow([&](std::size_t i, const ContentRow& row, const RowControls& controls) {
            const int titleHeight = Fitted(TextFont::kTitle, row.title, S(730), S(32));
            Content({controls.title, S(30), y, S(730), titleHeight});
            y += titleHeight;
            Content(row.hasImage ? Placement{controls.image, 0, y, S(kClientWidth), S(262)}
                                 : Hidden(controls.image));
            imageButton = {IDC_INVITATION_IMAGE_BUTTON, S(272), y + S(262), S(246), S(60)};
            lowest_ = std::max(lowest_, imageButton.y + imageButton.height);
            const int textTop =
                std::max(imageButton.y + imageButton.height + S(kButtonLayoutGap), textAbove);
            // A longer text takes the card's margin too when it then fits whole on the card; else
            // the card grows (Clear).
            const int room = std::max(0, textBottom - textTop);
            const int height = Capped(i, Fitted(TextFont::kBody, row.body, S(730), room));
            Content({controls.body, S(30), textTop, S(730), height});
            textAbove = textTop + height;
        });
    }

    void TwoColumnRows() {
        const int step = ::MulDiv(16, dpi_, 72) + 4;
        int y = S(84);
        EachRow([&](std::size_t i, const ContentRow& row, const RowControls& controls) {
            const int titleHeight = Fitted(TextFont::kTitle, row.title, S(370), S(22));
            Content({controls.title, S(382), y, S(370), titleHeight});
            y += step + titleHeight - S(22);
            Content(row.hasImage ? Placement{controls.image, S(38), S(84), S(324), S(334)}
                                 : Hidden(controls.image));
            const SIZE text = measure_(TextFont::kBody, row.body, 0);
            const int height =
                Capped(i, Fitted(TextFont::kBody, row.body, S(354),
                                 std::max(0, Lines(text.cx, S(334)) * static_cast<int>(text.cy))));
            Content({controls.body, S(398), y, S(354), height});
            y += height + S(20);
        });
    }

    void ListRows() {
        const int line = ::MulDiv(12, dpi_, 72) + 4;
        int y = S(52);
        EachRow([&](std::size_t i, const ContentRow& row, const RowControls& controls) {
            const int titleHeight = Fitted(TextFont::kTitle, row.title, S(730), line);
            Content({controls.title, S(30), y, S(730), titleHeight});
            y += titleHeight + S(8);
            const int x = S(row.hasImage ? 130 : 30);
            const int width = S(row.hasImage ? 630 : 730);
            Content(row.hasImage ? Placement{controls.image, S(30), y, S(80), S(80)}
                                 : Hidden(controls.image));
            const SIZE text = measure_(TextFont::kBody, row.body, 0);
            const int height = Capped(
                i, Fitted(TextFont::kBody, row.body, width,
                          std::max(S(72), Lines(text.cx, width) * static_cast<int>(text.cy))));
            Content({controls.body, x, y, width, height});
            y += row.hasImage && height < S(80) ? S(92) : height + S(12);
        });
    }

    const std::vector<ContentRow>& rows_;
    int dpi_;
    const MeasureText& measure_;
    std::vector<Placement> out_;
    int down_ = 0;
    const int* caps_ = nullptr;
    int lowest_ = 0;
};

} // namespace

SIZE InvitationClientSize(int pixelsPerInch) noexcept {
    return {qelui::ScaleToDensity(kClientWidth, pixelsPerInch),
            qelui::ScaleToDensity(kClientHeight, pixelsPerInch)};
}

InvitationLayout LayoutInvitation(LayoutKind kind, const std::vector<ContentRow>& rows,
                                  int pixelsPerInch, const MeasureText& measure,
                                  int maxClientHeight) {
    Builder builder(rows, pixelsPerInch, measure);
    int caps[2] = {kWhole, kWhole};
    // Each round grows the screen as far as the content needs, or, where the work area cannot
    // hold that, cuts the lowest body by whole lines (never its first) and lays out again.
    for (;;) {
        builder.Build(kind, 0, caps);
        if (builder.Clear(kind)) {
            return {InvitationClientSize(pixelsPerInch), builder.Last()};
        }
        const int down = builder.DownFor(builder.Lowest());
        const int over = builder.ClientHeight(down) - maxClientHeight;
        const Builder::Body body = builder.LowestCuttableBody();
        if (over <= 0 || body.row < 0) {
            builder.Build(kind, down, caps);
            return {{InvitationClientSize(pixelsPerInch).cx, builder.ClientHeight(down)},
                    builder.Last(),
                    down};
        }
        caps[body.row] =
            std::max(1, std::max(body.height - over, body.line) / body.line) * body.line;
    }
}

} // namespace qelinvitation
