/*
 * Checks how TColor values are packed, resolved and converted to and from text. Markers and system
 * colours are not channel values themselves: ColorToRGB turns them into a fallback or a palette
 * entry. Palette results depend on the running style, so they are compared with each other and not
 * with constants.
 */
#include <gtest/gtest.h>

#include "platform/vqxColor.h"

using namespace vqx;

TEST(Color, ChannelsSitRedLowThenGreenThenBlue) {
  // Red 0x12 takes the lowest byte, so the hex number reads blue, green, red.
  EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(GetRValue(clRed), 255);
  EXPECT_EQ(GetBValue(clBlue), 255);
  EXPECT_EQ(clNavy, 0x800000);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
}

TEST(Color, MarkersResolveToTheFallback) {
  EXPECT_EQ(ColorToRGB(clNone, clRed), clRed);
  EXPECT_EQ(ColorToRGB(clDefault), clBlack);
  // A fallback that is itself a system colour is resolved as well.
  EXPECT_EQ(ColorToRGB(clDefault, clWindow), ColorToRGB(clWindow));
}

TEST(Color, SystemColoursComeFromThePalette) {
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_EQ(static_cast<std::uint32_t>(clWindowText), 0x80000008u);
  EXPECT_EQ(static_cast<std::uint32_t>(clHighlightText), 0x8000000Eu);
  // The palette's window is light and its text dark in every default style.
  const TColor window = ColorToRGB(clWindow);
  const TColor text = ColorToRGB(clWindowText);
  EXPECT_GT(GetRValue(window) + GetGValue(window) + GetBValue(window),
            GetRValue(text) + GetGValue(text) + GetBValue(text));
  EXPECT_FALSE(IsSystemColor(ColorToRGB(SystemColor(200))));  // an unknown index stays a colour
}

TEST(Color, NamesRoundTripIgnoringCase) {
  TColor c = 0;
  ASSERT_TRUE(IdentToColor("CLRED", c));
  EXPECT_EQ(c, clRed);
  ASSERT_TRUE(IdentToColor("clBtnFace", c));
  EXPECT_EQ(c, clBtnFace);
  EXPECT_FALSE(IdentToColor("clNoSuchColour", c));
  std::string name;
  ASSERT_TRUE(ColorToIdent(clNone, name));
  EXPECT_EQ(name, "clNone");
  EXPECT_EQ(ColorToString(clDefault), "clDefault");
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
}

TEST(Color, StringToColorTakesNamesAndNumbers) {
  // "-2147483643" is $80000005 read as a signed 32-bit number, so both give clWindow. "$1FFFFFFFF"
  // needs 33 bits and is refused.
  struct Case {
    const char* Text;
    bool Ok;
    TColor Value;
  } cases[] = {
      {"clWhite", true, clWhite},
      {"255", true, 255},
      {"$00FF0000", true, clBlue},
      {"$80000005", true, clWindow},
      {"-2147483643", true, clWindow},
      {"", false, 0},
      {"red", false, 0},
      {"$1FFFFFFFF", false, 0},
      {"12x", false, 0},
  };
  for (const Case& k : cases) {
    TColor c = 0;
    EXPECT_EQ(StringToColor(k.Text, c), k.Ok) << k.Text;
    if (k.Ok) {
      EXPECT_EQ(c, k.Value) << k.Text;
    }
  }
}
