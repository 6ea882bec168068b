// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Where the texts of the menus and pages fall with the fonts we ship: each
// text draws something, inside the region its screen leaves it (between its
// neighbours, clear of the panel, the bar, the help frame and the canvas
// edge). The pictures themselves are checked pixel for pixel elsewhere;
// this is the check that the layout still works with these fonts. The
// pages' texts are taken from the pages' own steps.
#include <algorithm>
#include <map>
#include <string>

#include "shell/pages.h"
#include "shell/screen_layout.h"
#include "support/scripted.h"
#include "support/step_texts.h"

namespace shell {

namespace {

using namespace test;
using LayoutTest = support::Scripted;

struct Region {
  std::string text;
  int x1, y1, x2, y2;  // corners, inclusive
};

void ExpectInPlace(const Layout& layout, const std::vector<Region>& regions) {
  std::map<std::string, Region> byText;
  for (const Region& r : regions) byText.emplace(r.text, r);
  for (const Step& s : layout) {
    if (!s.isText) continue;
    SCOPED_TRACE(s.label.text);
    const auto found = byText.find(s.label.text);
    ASSERT_NE(found, byText.end()) << "no region for this text";
    const Region& r = found->second;
    const support::Box box = BoxOf(InkOf(s.label));
    ASSERT_FALSE(box.Empty()) << "the text draws nothing";
    EXPECT_GE(box.x1, r.x1);
    EXPECT_GE(box.y1, r.y1);
    EXPECT_LE(box.x2, r.x2);
    EXPECT_LE(box.y2, r.y2);
  }
}

// The items lie on their bar's rows, inside its ends.
std::vector<Region> ItemRegions(const std::vector<std::string>& items) {
  std::vector<Region> regions;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const int barY = 174 + 20 * static_cast<int>(k);
    regions.push_back({items[k], 201, barY, 429, barY + 18});
  }
  return regions;
}

const std::vector<Region> kHintRegions = {
    {"Use up and down", 0, 240, 169, 254},
    {"arrow keys to move", 0, 255, 169, 269},
    {"\xE4nter to select", 0, 270, 169, 339},
};

// A page's texts as the labels of a layout (all of them run left to right).
Layout PageTexts(std::span<const machine::Step> page) {
  Layout layout;
  for (const support::StepText& t : support::TextsOf(page)) {
    EXPECT_EQ(t.direction, 0) << t.text;
    layout.push_back(Label{t.colour, t.font, t.size, t.x, t.y, t.text});
  }
  return layout;
}

TEST_F(LayoutTest, MainMenuTexts) {
  std::vector<Region> r = ItemRegions(kMainItems);
  r.insert(r.end(), kHintRegions.begin(), kHintRegions.end());
  r.insert(r.end(), {
                        {"-\xCD\xF0 MAIN  MENU \xF0\xCD-", 68, 40, 639, 99},
                        {"Shareware ver. 1.0", 236, 100, 639, 139},   // above the panel
                        {"   Choose one", 230, 294, 453, 334},      // inside the frame, below the bar
                        {"Mozaikon", 224, 390, 639, 479},           // below the shadow
                    });
  ExpectInPlace(MainMenuLayout(1), r);
}

TEST_F(LayoutTest, SpeedMenuTexts) {
  std::vector<Region> r = ItemRegions(kSpeedItems);
  r.insert(r.end(), kHintRegions.begin(), kHintRegions.end());
  r.insert(r.end(), {
                        {"  -\xCD\xF0 Game Speed \xF0\xCD-", 56, 50, 639, 139},
                        {"Choose Game Speed", 176, 380, 639, 479},
                    });
  ExpectInPlace(SpeedMenuLayout(1), r);
}

TEST_F(LayoutTest, TitleTexts) {
  ExpectInPlace(PageTexts(kTitlePage), {
                                           {"Mozaikon", 153, 5, 639, 144},
                                           {"Shareware ver. 1.0", 180, 145, 639, 264},
                                           {"By: Dara Kelmon", 223, 265, 639, 344},
                                           {"Press any key to continue", 140, 345, 639, 479},
                                       });
}

// Every line below the heading stays inside the frame, from its own row
// down, and each of the body's lines (colour 7) leaves a blank row before
// the next one.
TEST_F(LayoutTest, HelpTextsStayInsideTheFrameAndDoNotTouch) {
  const Layout help = PageTexts(kHelpPage);
  std::vector<Region> r = {{"Mozaikon Help", 200, 4, 639, 59}};
  std::vector<Label> body;
  for (const Step& s : help) {
    if (s.label.y >= 70) r.push_back({s.label.text, 21, s.label.y, 605, 389});
    if (s.label.colour == 7) body.push_back(s.label);
  }
  ExpectInPlace(help, r);
  ASSERT_EQ(body.size(), 14u);
  std::sort(body.begin(), body.end(), [](const Label& a, const Label& b) { return a.y < b.y; });
  for (std::size_t i = 0; i + 1 < body.size(); ++i) {
    const support::Box b = BoxOf(InkOf(body[i])), next = BoxOf(InkOf(body[i + 1]));
    EXPECT_LT(b.y2 + 1, next.y1) << "\"" << body[i].text << "\" touches \"" << body[i + 1].text << "\"";
  }
}

TEST_F(LayoutTest, CreditsTexts) {
  ExpectInPlace(PageTexts(kCreditsPage),
                {
                    {"Mozaikon Credits", 180, 4, 639, 99},
                    {"By: Dara soft.", 236, 100, 639, 179},
                    {"Programmer: Dara Kelmon", 136, 180, 639, 219},
                    {"Graphics specialist: Dara Kelmon", 136, 200, 639, 239},
                    {"Designer: Dara Kelmon", 136, 220, 639, 339},
                    {"E-mail Address: dara.kelmon@example.org", 126, 340, 639, 389},
                    {"Press any key to continue", 136, 390, 639, 479},
                });
}

}  // namespace

}  // namespace shell
