// The linear engine's module strings against the standards' published example symbols, for
// the kinds no independent reader reads, and the engine's text rules.

#include <gtest/gtest.h>

#include <string>

#include "base/vqxError.h"
#include "objects/barcode/vqxBarcodOneCode.h"
#include "objects/barcode/vqxBarcod.h"
#include "objects/barcode/vqxBarcodeGS1.h"

namespace vqx {
namespace {

std::string ModulesOf(TvqxBarcodeType type, const std::string& text, bool checkSum = false) {
  TvqxBarcode b;
  b.SetTyp(type);
  b.SetText(text);
  b.SetCheckSum(checkSum);
  return b.MakeData();
}

// A module string as the symbol's modules at the ratio 2 (elements one to four modules):
// "1" for a dark module, "0" for a light one.
std::string Binary(const std::string& modules) {
  std::string out;
  for (char c : modules) {
    const bool bar = c >= '5';
    const int w = bar ? (c >= 'A' ? c - 'A' : c - '5') + 1 : c - '0' + 1;
    out.append(static_cast<size_t>(w), bar ? '1' : '0');
  }
  return out;
}

// Bars of the height-modulated symbologies: F full, h half (PostNet).
std::string PostNetBars(const std::string& modules) {
  std::string out;
  for (char c : modules)
    if (c != '1') out += c == '5' ? 'F' : 'h';
  return out;
}

TEST(BarcodeStandards, IntelligentMailPublishedExamples) {
  // The encoder's own examples: a tracking code alone and with each routing code length.
  struct Case {
    std::string Digits, Bars;
  };
  const Case cases[] = {
      {"01234567094987654321", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
      {"0123456709498765432101234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
      {"01234567094987654321012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
      {"0123456709498765432101234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
  };
  for (const Case& c : cases) EXPECT_EQ(TOneCode::Bars(c.Digits), c.Bars) << c.Digits;
  EXPECT_THROW(TOneCode::Bars("1234"), EVqxError);
  // The engine draws each bar followed by a space, after a leading space.
  const std::string modules = ModulesOf(bcCodeUSPSIntelligentMail, cases[3].Digits);
  EXPECT_EQ(modules.substr(0, 9), "0G0G0H0F0");
  EXPECT_EQ(modules.size(), 1 + 2 * 65u);
}

TEST(BarcodeStandards, PostNetCarriesItsCorrectionDigit) {
  // ZIP 12345: digits 1 to 5, correction digit 5, between two frame bars.
  EXPECT_EQ(PostNetBars(ModulesOf(bcCodePostNet, "12345")),
            "F" "hhhFF" "hhFhF" "hhFFh" "hFhhF" "hFhFh" "hFhFh" "F");
  // A text of 6 digits carries its correction digit already.
  EXPECT_EQ(PostNetBars(ModulesOf(bcCodePostNet, "123455")), PostNetBars(ModulesOf(bcCodePostNet, "12345")));
}

TEST(BarcodeStandards, MSIWithItsModulo10CheckDigit) {
  // 1234567 has the check digit 4; each digit is four bits, a one wide-narrow, a zero
  // narrow-wide, between the start (wide bar) and the stop.
  std::string expected = "60";
  for (const char* bits : {"0001", "0010", "0011", "0100", "0101", "0110", "0111", "0100"})
    for (const char* b = bits; *b; ++b) expected += *b == '1' ? "60" : "51";
  expected += "515";
  EXPECT_EQ(ModulesOf(bcCodeMSI, "1234567", true), expected);
  // An odd number of digits: the rightmost digit is among the doubled ones.
  EXPECT_EQ(ModulesOf(bcCodeMSI, "80523", true), ModulesOf(bcCodeMSI, "805234"));
}

TEST(BarcodeStandards, TwoOfFiveFamilies) {
  // Industrial: the bars carry the data (wide, wide, narrow start; wide, narrow, wide stop),
  // every space narrow. "1" is wide, narrow, narrow, narrow, wide.
  EXPECT_EQ(ModulesOf(bcCode_2_5_industrial, "1"), "606050" "6050505060" "60506");
  // Matrix: three bars and two spaces per digit, a narrow gap between characters.
  EXPECT_EQ(ModulesOf(bcCode_2_5_matrix, "1"), "605050" "605060" "60505");
  // Interleaved: pairs, the first digit in the bars and the second in the spaces.
  EXPECT_EQ(ModulesOf(bcCode_2_5_interleaved, "12"), "5050" "6051505061" "605");
}

TEST(BarcodeStandards, AddOnSymbols) {
  // Five digits 52495: check value 1 gives the parities G L G L L.
  EXPECT_EQ(Binary(ModulesOf(bcCodeUPC_Supp5, "52495")),
            "1011" "0111001" "01" "0010011" "01" "0011101" "01" "0001011" "01" "0110001");
  // Two digits: the value modulo 4 chooses the parities (12: L L; 34: G L).
  EXPECT_EQ(Binary(ModulesOf(bcCodeUPC_Supp2, "12")), "1011" "0011001" "01" "0010011");
  EXPECT_EQ(Binary(ModulesOf(bcCodeUPC_Supp2, "34")), "1011" "0100001" "01" "0100011");
}

TEST(BarcodeStandards, Ean13Modules) {
  // 4006381333931: guards, six digits of parities L G L L G G (first digit 4), centre,
  // six R digits, guard.
  EXPECT_EQ(Binary(ModulesOf(bcCodeEAN13, "4006381333931")),
            "101" "0001101" "0100111" "0101111" "0111101" "0001001" "0110011" "01010" "1000010" "1000010" "1000010"
            "1110100" "1000010" "1100110" "101");
}

TEST(BarcodeText, CheckDigitsAndPadding) {
  struct Case {
    TvqxBarcodeType Type;
    std::string Text;
    bool CheckSum;
    std::string Shown;
  };
  const Case cases[] = {
      {bcCodeEAN13, "400638133393", true, "4006381333931"},
      {bcCodeEAN13, "400638133393", false, "0400638133393"},
      {bcCodeEAN8, "1234567", true, "12345670"},
      {bcCodeEAN8, "123", false, "00000123"},
      {bcCodeUPC_A, "036000291450", true, "036000291452"},
      {bcCodeUPC_E0, "0425260", true, "0425261"},
      {bcCodeUPC_Supp5, "495", false, "00495"},
  };
  for (const Case& c : cases) {
    TvqxBarcode b;
    b.SetTyp(c.Type);
    b.SetText(c.Text);
    b.SetCheckSum(c.CheckSum);
    EXPECT_EQ(b.DisplayText(), c.Shown) << c.Text;
  }
  // Interleaved 2 of 5: a check digit makes 12345 into 123457; without one a leading zero
  // evens the length.
  EXPECT_EQ(ModulesOf(bcCode_2_5_interleaved, "12345", true), ModulesOf(bcCode_2_5_interleaved, "123457"));
  EXPECT_EQ(ModulesOf(bcCode_2_5_interleaved, "12345"), ModulesOf(bcCode_2_5_interleaved, "012345"));
  EXPECT_EQ(CheckSumModulo10("400638133393"), "4006381333931");
  EXPECT_EQ(CheckSumModulo10("1234567"), "12345670");
}

TEST(BarcodeText, InvalidTextsRaiseTheirMessages) {
  struct Case {
    TvqxBarcodeType Type;
    std::string Text;
    std::string Message;
  };
  const Case cases[] = {
      {bcCode_2_5_interleaved, "12(34)", "Barcode must be numeric"},
      {bcCodeEAN13, "12A4", "Barcode must be numeric"},
      {bcCode128C, "12A4", "Barcode must be numeric"},
      {bcCodeEAN8, "123456789", "Invalid Text len (EAN8)"},
      {bcCodeEAN13, "12345678901234", "Invalid Text len (EAN13)"},
      {bcCode93, "abc", "TvqxBarcode:Code93 bad Data <abc>"},
      {bcCode128, "\xc3\xa9", "Invalid Barcode"},
      {bcCode128A, "lower", "Invalid Barcode"},
      {bcCode128C, "123", "Invalid Barcode"},
      {bcCodeCodabar, "12A34", "Invalid Barcode"},
      {bcCodeUSPSIntelligentMail, "123", "Invalid Barcode"},
  };
  for (const Case& c : cases) {
    try {
      ModulesOf(c.Type, c.Text);
      ADD_FAILURE() << c.Text << " was accepted";
    } catch (const EVqxError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
  }
  // Code 39 leaves out what it cannot encode.
  EXPECT_EQ(ModulesOf(bcCode39, "A~B"), ModulesOf(bcCode39, "AB"));
}

TEST(BarcodeText, Code128Portions) {
  EXPECT_EQ(Encode("ABC12345678"), "&B;ABC&C;12345678");
  EXPECT_EQ(Encode("a\tb"), "&B;a&S;\tb");
  EXPECT_EQ(Encode("\t\tX"), "&A;\t\tX");
  EXPECT_EQ(Encode("123"), "&B;123");
  EXPECT_EQ(Encode("12345"), "&C;1234&B;5");
  EXPECT_EQ(Encode("&1;0112345678901231"), "&C;&1;0112345678901231");
  EXPECT_EQ(Encode("AB&C;1234"), "&B;AB&C;1234");
  // Set C given parentheses: FNC1 and the digits.
  EXPECT_EQ(Binary(ModulesOf(bcCode128C, "(01)1234")), Binary(ModulesOf(bcCode128, "&1;011234")));
  EXPECT_EQ(Binary(ModulesOf(bcCode128C, "(01)1234")).substr(0, 22), "11010011100" "11110101110");
  EXPECT_EQ(StripControlCodes("&A;a&S;b&1;c", false), "ab&1;c");
  EXPECT_EQ(StripControlCodes("&A;a&S;b&1;c", true), "abc");
}

TEST(BarcodeText, GS1ElementStrings) {
  EXPECT_EQ(ParseGS1("(01)12345678901231(10)ABC(17)201231"), "&1;0112345678901231" "10ABC&1;17201231");
  EXPECT_EQ(ParseGS1("(99)unknown AI"), "&1;99unknown AI");
  EXPECT_EQ(ParseGS1("(9A)1"), "");
  struct Case {
    std::string Text, Message;
  };
  const Case cases[] = {
      {"01)12345678901234", "Data does not start with an AI"},
      {"(01)1234567890123\xc3\xa9", "Extended ASCII characters are not supported by GS1"},
      {"(01)\t", "Control characters are not supported by GS1"},
      {"(01)12345678901234)", "Malformed AI in input data (brackets don\\'t match)"},
      {"(01(10)1", "Found nested brackets in input data"},
      {"(12345)1", "Invalid AI in input data (AI too long)"},
      {"(1)1", "Invalid AI in input data (AI too short)"},
      {"(0A)1", "Invalid AI in input data (non-numeric characters in AI)"},
      {"(01)", "Empty data field in input data"},
      {"(01)123", "Invalid data _length for AI"},
      {"(89)1", "Invalid AI value"},
      {"(01)12345678901234(10)ABC", ""},
  };
  for (const Case& c : cases) {
    std::vector<TvqxGS1Element> elements;
    EXPECT_EQ(vqxParseGS1Elements(c.Text, elements), c.Message) << c.Text;
  }
}

}  // namespace
}  // namespace vqx
