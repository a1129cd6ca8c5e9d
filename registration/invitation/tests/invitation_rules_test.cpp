// The invitation screen's decisions without a window: the button texts and layout for every
// region and service kind, where each layout puts every control at 96 and 120 pixels per inch and
// that everything fits at 96, 120, 144 and 192, how the image button answers the mouse, and how
// the agreement is settled and reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "invitation/image_button.h"
#include "invitation/invitation_layout.h"
#include "invitation/invitation_rules.h"
#include "invitation/send_info.h"
#include "qelcmn/constants.h"
#include "resource.h"
#include "testkit/pixel_layout_checks.h"

namespace qelinvitation {

// Google Test finds this printer by argument-dependent lookup because it sits in the same
// namespace as Placement, so a failed comparison of placement vectors prints each control as its
// id, " hidden" when not shown, and its x, y, width and height instead of raw bytes.
void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.id << (p.shown ? "" : " hidden") << " (" << p.x << ", " << p.y << ", " << p.width
        << ", " << p.height << ")";
}

namespace {

// Short names keep each expected layout in the tables below on one line.
constexpr auto kButton = LayoutKind::kButton;
constexpr auto kTwoColumn = LayoutKind::kTwoColumn;
constexpr auto kList = LayoutKind::kList;

TEST(InvitationRules, ButtonTextsAndLayoutByRegionServiceAreaAndAgreement) {
    // One row is one set of inputs (region, service kind, area, agreement) and the string ids,
    // image-button flag and layout that those inputs must produce. The last rows, regions "7" and
    // "c", expect the list layout and texts 10007/10006.
    struct Row {
        const wchar_t* region;
        const wchar_t* kind;
        const wchar_t* area;
        // Held as unsigned char, so the trace below casts it to int; streamed as it is, it would
        // print as a character, not a number.
        unsigned char agreement;
        int skip, registration;
        bool imageButton;
        LayoutKind layout;
    } const rows[] = {
        {L"1", L"serviceA", L"JP", 0, 10009, 10008, true, kButton},
        {L"1", L"serviceY", L"JP", 2, 10007, 10006, false, kList},
        {L"1", L"auto", L"", 0, 10007, 10006, false, kList},
        {L"3", L"serviceX", L"US", 2, 10012, 10011, false, kTwoColumn},
        {L"3", L"serviceY", L"US", 2, 10007, 10006, false, kList},
        {L"3", L"auto", L"US", 0, 10007, 10006, false, kList},
        {L"4", L"serviceA", L"DE", 0, 10012, 10011, false, kTwoColumn},
        {L"C", L"serviceA", L"", 0, 10012, 10011, false, kTwoColumn},
        // The area decides the texts only: the layout does not look at it.
        {L"4", L"serviceA", L"US", 0, 10007, 10006, false, kTwoColumn},
        {L"C", L"serviceY", L"JP", 2, 10007, 10006, false, kTwoColumn},
        {L"4", L"serviceX", L"GB", 2, 10012, 10011, false, kTwoColumn},
        {L"C", L"serviceY", L"LT", 0, 10007, 10006, false, kList},
        {L"C", L"serviceY", L"EE", 3, 10012, 10011, false, kTwoColumn},
        // "auto" with a reported agreement: the texts count the agreement, the layout does not.
        {L"4", L"auto", L"FR", 1, 10012, 10011, false, kList},
        {L"4", L"auto", L"FR", 0, 10007, 10006, false, kList},
        {L"", L"auto", L"JP", 0, 10007, 10006, false, kList},
        {L"7", L"serviceA", L"DE", 2, 10007, 10006, false, kList},
        {L"c", L"serviceA", L"DE", 2, 10007, 10006, false, kList},
    };
    // Each failure names its row's inputs through SCOPED_TRACE, because the table alone gives no
    // index.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "region " << testing::PrintToString(r.region) << " "
                     << testing::PrintToString(r.kind) << " area " << testing::PrintToString(r.area)
                     << " agreement " << int(r.agreement));
        // The texts depend on the area and the agreement, while ChooseLayout below is never given
        // the area, so the area cannot change the layout.
        const ButtonTexts texts = ChooseButtonTexts(r.region, r.kind, r.area, r.agreement);
        EXPECT_EQ(texts.skip, r.skip);
        EXPECT_EQ(texts.registration, r.registration);
        EXPECT_EQ(texts.imageButton, r.imageButton);
        EXPECT_EQ(ChooseLayout(r.region, r.kind, r.agreement), r.layout);
    }
    // Beyond the listed rows, every European country code must give registration text 10011 for
    // region "C" with serviceA, and skip text 10012 for region "4" with serviceY and agreement 2.
    for (const std::wstring& area : qelcmn::EuropeanCountryCodes) {
        SCOPED_TRACE(testing::PrintToString(area));
        EXPECT_EQ(ChooseButtonTexts(L"C", L"serviceA", area, 0).registration, 10011);
        EXPECT_EQ(ChooseButtonTexts(L"4", L"serviceY", area, 2).skip, 10012);
    }
    // The caption depends on the service kind alone: "auto" gets 10013, and any other kind, the
    // empty one included, gets 10001.
    EXPECT_EQ(CaptionText(L"auto"), 10013);
    EXPECT_EQ(CaptionText(L"serviceA"), 10001);
    EXPECT_EQ(CaptionText(L""), 10001);
}

// Text `width` pixels a character wide and lineHeight high; wrapped, as many lines as that width
// needs (a character may stand at any line's end).
MeasureText FakeMeasure(int lineHeight, LONG width = 10) {
    // Unwrapped (wrapWidth 0 or less) or short enough, the text is one line as wide as its
    // characters. Otherwise the line count is rounded up: 100 characters at 10 pixels are 1000
    // pixels, and wrapped at 730 that is 2 lines, so height 30 with lineHeight 15.
    return [=](TextFont, const std::wstring& text, int wrapWidth) {
        const LONG line = width * static_cast<LONG>(text.size());
        if (wrapWidth <= 0 || line <= wrapWidth) {
            return SIZE{line, lineHeight};
        }
        return SIZE{wrapWidth, (line + wrapWidth - 1) / wrapWidth * lineHeight};
    };
}

// Only the length of these strings matters to the fake measure, so the content is one repeated
// letter.
std::wstring Chars(std::size_t n) {
    return std::wstring(n, L'x');
}

// A hidden control is expected with an all-zero rectangle, not with the place it would have had.
Placement Hidden(int id) {
    return {id, 0, 0, 0, 0, false};
}

// The placements every layout ends with (moved down by `down` pixels of the design), and the
// ones it starts with (at 120 pixels per inch when at120).
std::vector<Placement> Layout(Placement picture, std::vector<Placement> rows, Placement button,
                              bool at120 = false, int down = 0) {
    // The order set here (banner, card picture, each row's title, image and body, image button,
    // separator, skip, register) is the order LayoutInvitation must return, so the later tests can
    // read controls[4] as the first body, controls[7] as the second, and placed[1] as the card.
    std::vector<Placement> all{{IDC_INVITATION_BANNER, 0, 0, at120 ? 988 : 790, at120 ? 50 : 40},
                               picture};
    all.insert(all.end(), rows.begin(), rows.end());
    all.push_back(button);
    // Only vertical positions are scaled here; the 120-dpi widths and x values below are written
    // out already scaled: 332 becomes 415, 555 becomes 693.75 and rounds to 694, 210 becomes 263.
    // With down 18 at 120, the separator lies at MulDiv(478, 120, 96) = 598.
    const auto y = [&](int design) { return ::MulDiv(design + down, at120 ? 120 : 96, 96); };
    if (at120) {
        all.push_back({IDC_SEPARATOR, 0, y(460), 988, 1});
        all.push_back({IDC_INVITATION_SKIP, 415, y(483), 263, 31});
        all.push_back({IDC_INVITATION_REGISTER, 694, y(483), 263, 31});
    } else {
        all.push_back({IDC_SEPARATOR, 0, y(460), 790, 1});
        all.push_back({IDC_INVITATION_SKIP, 332, y(483), 210, 25});
        all.push_back({IDC_INVITATION_REGISTER, 555, y(483), 210, 25});
    }
    return all;
}

// A single content row leaves the second row's title, image and body hidden.
const std::vector<Placement> kSecondRowHidden = {
    Hidden(IDC_INVITATION_TITLE2), Hidden(IDC_INVITATION_IMAGE2), Hidden(IDC_INVITATION_BODY2)};

// Each row contributes its controls in the order title, image, body, matching Layout's
// expectations.
std::vector<Placement> FirstRowThen(std::vector<Placement> first,
                                    const std::vector<Placement>& second = kSecondRowHidden) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(InvitationLayout, EveryLayoutPlacesItsControlsInPixels) {
    const Placement noPicture = Hidden(IDC_INVITATION_PICTURE);
    const Placement noButton = Hidden(IDC_INVITATION_IMAGE_BUTTON);
    // At 96 the card starts just under the 40-pixel banner and ends at 460, where the separator
    // lies.
    const Placement card{IDC_INVITATION_PICTURE, 0, 40, 790, 420};
    struct Case {
        const char* name;
        LayoutKind kind;
        std::vector<ContentRow> rows;
        int dpi;
        int lineHeight;
        std::vector<Placement> expected;
        // Growth is counted in 96-dpi design pixels; at 120 the 18 of the second case become
        // MulDiv(548, 120, 96) = 685 for the client height.
        int grownBy = 0; // pixels of the design
    } const cases[] = {
        {"button layout with its illustration: the text starts 12 below the button and ends 12 "
         "above the card's edge",
         kButton,
         {{L"t", Chars(100), true}},
         96,
         15,
         Layout(card,
                FirstRowThen({{IDC_INVITATION_TITLE1, 30, 52, 730, 32},
                              {IDC_INVITATION_IMAGE1, 0, 84, 790, 262},
                              {IDC_INVITATION_BODY1, 30, 418, 730, 30}}),
                {IDC_INVITATION_IMAGE_BUTTON, 272, 346, 246, 60})},
        {"button layout at 120 without a picture, two rows; the button follows the last and the "
         "second text, with no room left on the card, grows it",
         kButton,
         {{L"t", L"b", false}, {L"u", L"c", true}},
         120,
         19,
         Layout({IDC_INVITATION_PICTURE, 0, 50, 988, 548},
                FirstRowThen({{IDC_INVITATION_TITLE1, 38, 65, 913, 40},
                              Hidden(IDC_INVITATION_IMAGE1),
                              {IDC_INVITATION_BODY1, 38, 523, 913, 37}},
                             {{IDC_INVITATION_TITLE2, 38, 105, 913, 40},
                              {IDC_INVITATION_IMAGE2, 0, 145, 988, 328},
                              {IDC_INVITATION_BODY2, 38, 563, 913, 19}}),
                {IDC_INVITATION_IMAGE_BUTTON, 340, 473, 308, 75}, true, 18),
         18},
        {"two columns at 96: step 25, body lines of 334 pixels",
         kTwoColumn,
         {{L"t", Chars(67), true}, {L"u", Chars(10), false}},
         96,
         15,
         Layout(noPicture,
                FirstRowThen({{IDC_INVITATION_TITLE1, 382, 84, 370, 22},
                              {IDC_INVITATION_IMAGE1, 38, 84, 324, 334},
                              {IDC_INVITATION_BODY1, 398, 109, 354, 45}},
                             {{IDC_INVITATION_TITLE2, 382, 174, 370, 22},
                              Hidden(IDC_INVITATION_IMAGE2),
                              {IDC_INVITATION_BODY2, 398, 199, 354, 15}}),
                noButton)},
        {"two columns at 120: step 31, lines of 418 pixels; an empty body takes no height",
         kTwoColumn,
         {{L"t", Chars(67), true}, {L"u", L"", false}},
         120,
         19,
         Layout(noPicture,
                FirstRowThen({{IDC_INVITATION_TITLE1, 478, 105, 463, 28},
                              {IDC_INVITATION_IMAGE1, 48, 105, 405, 418},
                              {IDC_INVITATION_BODY1, 498, 136, 443, 38}},
                             {{IDC_INVITATION_TITLE2, 478, 199, 463, 28},
                              Hidden(IDC_INVITATION_IMAGE2),
                              {IDC_INVITATION_BODY2, 498, 230, 443, 0}}),
                noButton, true)},
        {"list at 96: line 20, bodies at least 72 high, 92 below a picture",
         kList,
         {{L"t", Chars(10), true}, {L"u", Chars(200), false}},
         96,
         15,
         Layout(noPicture,
                FirstRowThen({{IDC_INVITATION_TITLE1, 30, 52, 730, 20},
                              {IDC_INVITATION_IMAGE1, 30, 80, 80, 80},
                              {IDC_INVITATION_BODY1, 130, 80, 630, 72}},
                             {{IDC_INVITATION_TITLE2, 30, 172, 730, 20},
                              Hidden(IDC_INVITATION_IMAGE2),
                              {IDC_INVITATION_BODY2, 30, 200, 730, 72}}),
                noButton)},
        {"list at 120: line 24, a tall body beside a picture moves the next row by its height",
         kList,
         {{L"t", Chars(400), true}, {L"u", Chars(300), true}},
         120,
         19,
         Layout(noPicture,
                FirstRowThen({{IDC_INVITATION_TITLE1, 38, 65, 913, 24},
                              {IDC_INVITATION_IMAGE1, 38, 99, 100, 100},
                              {IDC_INVITATION_BODY1, 163, 99, 788, 114}},
                             {{IDC_INVITATION_TITLE2, 38, 228, 913, 24},
                              {IDC_INVITATION_IMAGE2, 38, 262, 100, 100},
                              {IDC_INVITATION_BODY2, 163, 262, 788, 90}}),
                noButton, true)},
        {"list without content: both rows hidden",
         kList,
         {},
         96,
         15,
         Layout(noPicture,
                FirstRowThen({Hidden(IDC_INVITATION_TITLE1), Hidden(IDC_INVITATION_IMAGE1),
                              Hidden(IDC_INVITATION_BODY1)}),
                noButton)},
        {"a third row is never shown",
         kList,
         {{L"t", L"", false}, {L"u", L"", false}, {L"v", Chars(900), true}},
         96,
         15,
         Layout(noPicture,
                FirstRowThen({{IDC_INVITATION_TITLE1, 30, 52, 730, 20},
                              Hidden(IDC_INVITATION_IMAGE1),
                              {IDC_INVITATION_BODY1, 30, 80, 730, 72}},
                             {{IDC_INVITATION_TITLE2, 30, 164, 730, 20},
                              Hidden(IDC_INVITATION_IMAGE2),
                              {IDC_INVITATION_BODY2, 30, 192, 730, 72}}),
                noButton)},
    };
    // The cases rely on their body widths: in the two-column case at 96, 67 characters make 670
    // pixels, wrapped at 334 that gives 3 lines, so height 45; at 120, wrapped at 418, it gives 2
    // lines of 19, so 38.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No maximum height is passed, so in these cases the screen can grow without limit.
        const InvitationLayout placed =
            LayoutInvitation(c.kind, c.rows, c.dpi, FakeMeasure(c.lineHeight));
        EXPECT_EQ(placed.controls, c.expected);
        EXPECT_EQ(placed.grownBy, c.grownBy);
        // The client height is the 530-pixel design height plus any growth, scaled to the density.
        EXPECT_EQ(placed.client.cy, ::MulDiv(530 + c.grownBy, c.dpi, 96));
    }
}

// Controls outside the screen or over one another; the banner and the card lie under the rest.
std::vector<std::string> Faults(const InvitationLayout& layout) {
    // Only shown controls are checked; hidden ones sit at the origin with zero size and would
    // otherwise be reported.
    qelui::PixelLayout shown{layout.client, {}};
    std::vector<int> apart;
    for (const Placement& p : layout.controls) {
        if (p.shown) {
            shown.controls.push_back({p.id, p.x, p.y, p.width, p.height});
            // The banner and the card are still checked for lying inside the client, but not for
            // overlapping, since the other controls are drawn over them.
            if (p.id != IDC_INVITATION_BANNER && p.id != IDC_INVITATION_PICTURE) {
                apart.push_back(p.id);
            }
        }
    }
    // An empty vector of messages means no fault was found.
    return qeltest::LayoutFaults(shown, apart);
}

// Content longer than the screen holds grows it (card, separator and buttons moved down) within
// the work area; past that the lowest body is cut by whole lines of 15, never below its first.
TEST(InvitationLayout, LongerContentGrowsTheScreenWithinTheWorkArea) {
    // The largest int stands for a work area with no height limit.
    const int kAny = std::numeric_limits<int>::max();
    struct Case {
        LayoutKind kind;
        std::vector<ContentRow> rows;
        int maxClientHeight;
        // Worked case: 700 characters at 10 pixels make 7000 pixels, 10 lines on the 730-wide
        // button body, so 150 high against 30 of room. Growing by 120 gives 650, too high for 600,
        // so growth stops at 60 (body 90); under 500 even the base 530 is too high, so no growth
        // and the body keeps only its first line.
        int grownBy;
        int body1, body2; // heights
    } const cases[] = {
        {kButton, {{L"t", Chars(700), true}}, kAny, 120, 150, 0},
        {kButton, {{L"t", Chars(700), true}}, 600, 60, 90, 0},
        {kButton, {{L"t", Chars(700), true}}, 500, 0, 15, 0}, // the first line, in a low area
        {kTwoColumn, {{L"t", Chars(200), true}, {L"u", Chars(700), false}}, kAny, 111, 90, 315},
        {kTwoColumn, {{L"t", Chars(200), true}, {L"u", Chars(700), false}}, 560, 21, 90, 225},
        {kList, {{Chars(80), Chars(1000), false}, {L"u", Chars(900), true}}, 600, 57, 210, 165},
    };
    // In the second two-column case the body needs 315 (21 lines) and the screen 111 more, but 560
    // allows only 30; taking whole lines of 15 back, six of them (90), leaves growth 21 and body
    // 225.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " in " << c.maxClientHeight);
        const InvitationLayout placed =
            LayoutInvitation(c.kind, c.rows, 96, FakeMeasure(15), c.maxClientHeight);
        EXPECT_EQ(placed.grownBy, c.grownBy);
        EXPECT_EQ(placed.client.cy, 530 + c.grownBy);
        EXPECT_EQ(placed.controls[4].height, c.body1);
        EXPECT_EQ(placed.controls[7].height, c.body2);
        EXPECT_EQ(Faults(placed), std::vector<std::string>{});
    }
}

// The body font at that density as a proportional face measures it: half an em a character,
// lines of 1.2 em.
MeasureText BodyFontMeasure(int dpi) {
    // For an 11-point body font, em is MulDiv(11, dpi, 72): 15 at 96, giving 7-pixel characters
    // and 18-pixel lines; 29 at 192, giving 14 and 34.
    const int em = ::MulDiv(11, dpi, 72);
    return FakeMeasure(em * 6 / 5, em / 2);
}

TEST(InvitationLayout, EveryLayoutFitsItsScreenAtEveryDensity) {
    // Each layout with texts as long as the English ones it shows.
    struct Content {
        const char* name;
        LayoutKind kind;
        std::vector<ContentRow> rows;
    } const contents[] = {
        {"button", kButton, {{Chars(42), Chars(95), true}}},
        {"two columns",
         kTwoColumn,
         {{Chars(30), Chars(180), true}, {Chars(30), Chars(120), false}}},
        {"list with a picture", kList, {{Chars(40), Chars(160), true}}},
        {"list of text", kList, {{Chars(40), Chars(240), false}, {Chars(20), Chars(60), false}}},
        // Three times as long, as a pseudo-translation pads them: the screen grows.
        {"button, thrice", kButton, {{Chars(126), Chars(285), true}}},
        {"two columns, thrice", kTwoColumn, {{Chars(90), Chars(540), true}, {L"", Chars(360)}}},
    };
    // Every density is combined with every content, so each layout is checked eight times with its
    // ordinary texts and, for button and two columns, also with the tripled ones.
    for (int dpi : {96, 120, 144, 192}) {
        for (const Content& c : contents) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << dpi);
            const MeasureText measure = BodyFontMeasure(dpi);
            const InvitationLayout layout = LayoutInvitation(c.kind, c.rows, dpi, measure);
            const std::vector<Placement>& placed = layout.controls;
            EXPECT_EQ(Faults(layout), std::vector<std::string>{});
            for (std::size_t i = 0; i < c.rows.size(); ++i) {
                // Looks each row's controls up by id rather than by index, so the check holds
                // whatever the row count.
                const auto place = [&](int id) {
                    return *std::find_if(placed.begin(), placed.end(),
                                         [&](const Placement& p) { return p.id == id; });
                };
                const Placement body = place(kRowControls[i].body);
                const Placement title = place(kRowControls[i].title);
                // The placed heights must hold what the same measure gives at the placed width, so
                // no line is cut at any density.
                EXPECT_GE(body.height, measure(TextFont::kBody, c.rows[i].body, body.width).cy)
                    << "the text of row " << i << " is cut";
                EXPECT_GE(title.height, measure(TextFont::kTitle, c.rows[i].title, title.width).cy)
                    << "the title of row " << i << " is cut";
                // In the button layout the text must lie on the card and leave the card's bottom
                // margin of 12 design pixels free, 18 at 144 dpi.
                if (c.kind == kButton) {
                    // On the card, with its margin left free.
                    const Placement& card = placed[1];
                    EXPECT_GE(body.y, card.y);
                    EXPECT_LE(body.y + body.height, card.y + card.height - ::MulDiv(12, dpi, 96));
                }
            }
        }
    }
}

TEST(ImageButton, OnlyAPressThatBeganOnTheButtonAndEndsInsideClicks) {
    using E = MouseEvent;
    // A step is one mouse event, whether the pointer is inside the button, the look expected after
    // it and the reaction it must return.
    struct Step {
        MouseEvent event;
        bool inside;
        ButtonLook look;
        ButtonReaction reaction;
    };
    const ButtonLook N = ButtonLook::kNormal, P = ButtonLook::kPressed, H = ButtonLook::kHover;
    // hoverIn and press carry the same values; separate names keep the cases readable.
    const ButtonReaction none{}, paint{.repaint = true};
    const ButtonReaction hoverIn{.repaint = true, .capture = true};
    const ButtonReaction press{.repaint = true, .capture = true};
    // A press after hovering repaints without capturing again, since the hover already took the
    // capture.
    const ButtonReaction pressHeld{.repaint = true};
    // A click also releases the capture, so a further press must take it anew, as the double-click
    // case shows.
    const ButtonReaction click{.repaint = true, .release = true, .click = true};
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } const cases[] = {
        {"hover, press and release inside",
         {{E::kMove, true, H, hoverIn},
          {E::kMove, true, H, none},
          {E::kDown, true, P, pressHeld},
          {E::kUp, true, N, click}}},
        {"a press without hover first takes the capture",
         {{E::kDown, true, P, press}, {E::kUp, true, N, click}}},
        {"released outside: no click",
         {{E::kDown, true, P, press},
          {E::kMove, false, N, paint},
          {E::kUp, false, N, {.release = true}}}},
        {"out and back in before the release: a click",
         {{E::kDown, true, P, press},
          {E::kMove, false, N, paint},
          {E::kMove, true, P, paint},
          {E::kUp, true, N, click}}},
        {"leaving without a press lets the capture go",
         {{E::kMove, true, H, hoverIn}, {E::kMove, false, N, {.repaint = true, .release = true}}}},
        {"a press outside while hovering: no press, capture let go",
         {{E::kMove, true, H, hoverIn},
          {E::kDown, false, N, {.repaint = true, .release = true}},
          {E::kUp, true, N, none}}},
        {"the capture taken away ends the press",
         {{E::kDown, true, P, press}, {E::kCaptureLost, true, N, paint}, {E::kUp, true, N, none}}},
        {"a release with no press before it", {{E::kUp, true, N, none}}},
        {"a double click is two clicks",
         {{E::kDown, true, P, press},
          {E::kUp, true, N, click},
          {E::kDown, true, P, press},
          {E::kUp, true, N, click}}},
    };
    // Each case starts from a fresh state, so no look or capture carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageButtonState button;
        int index = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(index++);
            // Every reaction flag is compared, so a flag raised where none is expected fails as
            // well.
            const ButtonReaction r = button.On(s.event, s.inside);
            EXPECT_EQ(button.Look(), s.look);
            EXPECT_EQ(r.repaint, s.reaction.repaint);
            EXPECT_EQ(r.capture, s.reaction.capture);
            EXPECT_EQ(r.release, s.reaction.release);
            EXPECT_EQ(r.click, s.reaction.click);
        }
    }
    // Without a density the hit area is the 96-dpi button, 246 by 60, matching the button placed
    // in the button layout; the last pixel inside is (245, 59).
    EXPECT_TRUE(InsideImageButton(0, 0));
    EXPECT_TRUE(InsideImageButton(245, 59));
    EXPECT_FALSE(InsideImageButton(246, 10));
    EXPECT_FALSE(InsideImageButton(10, 60));
    EXPECT_FALSE(InsideImageButton(-1, 10));
    // At 144 pixels per inch the button is 369 x 90.
    EXPECT_TRUE(InsideImageButton(368, 89, 144));
    EXPECT_FALSE(InsideImageButton(369, 10, 144));
    EXPECT_FALSE(InsideImageButton(10, 90, 144));
}

TEST(SendInfo, TheAgreementIsSettledOnceAndEachWayLeavesItsBit) {
    constexpr INT_PTR kNoAnswer = 0;
    // A case gives the stored agreement, what the installer record lookup returns, the dialog's
    // answer, and the result, agreement, sendInfo bits and lookup count expected afterwards.
    struct Case {
        const char* name;
        int agreement;
        std::optional<DWORD> record;
        INT_PTR answer; // of the agreement dialog; kNoAnswer: it must not open
        bool agreed;
        int agreementAfter;
        int bits;
        int lookUps;
    } const cases[] = {
        {"no record, Agree", 0, std::nullopt, IDC_AGREE, true, 1, kSendInfoUserAgreed, 1},
        {"no record, Disagree", 0, std::nullopt, IDC_DISAGREE, false, 0, kSendInfoUserDeclined, 1},
        {"the installer's record says agreed", 0, 1u, kNoAnswer, true, 1, kSendInfoInstallerAgreed,
         1},
        {"a record of 0 still asks", 0, 0u, IDC_AGREE, true, 1, kSendInfoUserAgreed, 1},
        {"a record of 2 asks; Disagree keeps it", 0, 2u, IDC_DISAGREE, false, 2,
         kSendInfoUserDeclined, 1},
        {"agreed before: nothing looked up or asked", 1, 0u, kNoAnswer, true, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // sendInfo starts at 0, so any bit afterwards was set by SettleAgreement.
        AgreementState state{c.agreement, 0};
        int lookUps = 0;
        int asked = 0;
        // The first callback reads the installer record and the second opens the agreement dialog.
        // Cases show a record of 1 agrees without asking, any other record or none asks, and a
        // stored agreement of 1 skips both.
        const bool agreed = SettleAgreement(
            state,
            [&] {
                ++lookUps;
                return c.record;
            },
            [&] {
                ++asked;
                return c.answer;
            });
        EXPECT_EQ(agreed, c.agreed);
        EXPECT_EQ(state.agreement, c.agreementAfter);
        EXPECT_EQ(state.sendInfo, c.bits);
        EXPECT_EQ(lookUps, c.lookUps);
        // The dialog is opened at most once, and not at all in the cases that must not ask.
        EXPECT_EQ(asked, c.answer == kNoAnswer ? 0 : 1);
    }
    AgreementState start;
    // Neither a missing record nor a record other than 1 counts as agreement, and neither sets a
    // bit; the value 7 is still stored as the agreement.
    EXPECT_FALSE(NoteInstallerRecord(start, std::nullopt));
    EXPECT_FALSE(NoteInstallerRecord(start, 7u));
    EXPECT_EQ(start.agreement, 7);
    EXPECT_EQ(start.sendInfo, 0);
    // A record of 1 returns true and sets the installer's bit.
    EXPECT_TRUE(NoteInstallerRecord(start, 1u));
    EXPECT_EQ(start.sendInfo, kSendInfoInstallerAgreed);
}

} // namespace
} // namespace qelinvitation
