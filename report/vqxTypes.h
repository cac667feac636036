/*
 * Supplies the basic vocabulary of report objects: lengths in report units, plain rectangle and
 * point values, and one-byte enumerations, with SetOf types for those whose values can be
 * combined. The enumerations are unscoped, so their values land directly in namespace vqx and are
 * told apart by prefix. Property tables find the value names through the EnumInfo objects declared
 * at the end, whose name arrays in vqxTypes.cpp must keep the order of the enumerators.
 */
#pragma once
// Units, value types and the enumerations of the report object model. Enumerations that
// templates store carry their value names for the reflection tables.

#include <cstdint>

#include "base/vqxReflection.h"
#include "base/vqxSet.h"
#include "text/vqxTextAlign.h"

namespace vqx {

// Report units are screen pixels at 96 pixels per inch.
inline constexpr int kDefaultPPI = 96;
// One millimetre: 96 / 25.4, rounded to five decimals. Converting back is close but not exact:
// 2.54 * vq1cm gives about 96.00006.
inline constexpr double vq01cm = 3.77953;
inline constexpr double vq1cm = 37.7953;
inline constexpr double vq01in = 9.6;
inline constexpr int vq1in = 96;
inline constexpr double vq1CharX = 9.6;
inline constexpr int vq1CharY = 17;

// Right and Bottom are edges in GetRealBounds, but TvqxReportComponent::BeforePrint keeps a width
// and a height in them, so check which is meant before calculating with a rectangle.
struct TvqxRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  // Compares the doubles exactly, so positions that differ by a rounding error count as different.
  bool operator==(const TvqxRect&) const = default;
};

struct TvqxPoint {
  double X = 0, Y = 0;
  bool operator==(const TvqxPoint&) const = default;
};

enum TvqxAnchorsKind : std::uint8_t { vqaLeft, vqaTop, vqaRight, vqaBottom };
using TvqxAnchors = SetOf<TvqxAnchorsKind>;

enum TvqxRestriction : std::uint8_t {
  rfDontModify,
  rfDontSize,
  rfDontMove,
  rfDontDelete,
  rfDontEdit,
  rfDontEditInPreview,
  rfDontCopy
};
using TvqxRestrictions = SetOf<TvqxRestriction>;

enum TvqxAlign : std::uint8_t { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient, baHidden };
// Shift and stretch modes share the sm prefix and one scope, so a name used in one cannot be used
// in the other.
enum TvqxShiftMode : std::uint8_t { smDontShift, smAlways, smWhenOverlapped };
enum TvqxStretchMode : std::uint8_t { smDontStretch, smActualHeight, smMaxHeight };

enum TvqxVisibilityType : std::uint8_t { vsPreview, vsExport, vsPrint };
using TvqxVisibilityTypes = SetOf<TvqxVisibilityType>;

enum TvqxPrintOnType : std::uint8_t { ptFirstPage, ptLastPage, ptOddPages, ptEvenPages, ptRepeatedBand };
using TvqxPrintOnTypes = SetOf<TvqxPrintOnType>;

enum TvqxMirrorControlMode : std::uint8_t {
  mcmRTLBands,
  mcmRTLObjects,
  mcmRTLAppearance,
  mcmRTLContent,
  mcmRTLSpecial,
  mcmBTTBands,
  mcmBTTObjects,
  mcmBTTAppearance,
  mcmBTTContent,
  mcmBTTSpecial,
  mcmOnlyAllowed
};
using TvqxMirrorControlModes = SetOf<TvqxMirrorControlMode>;

enum TvqxProcessAtMode : std::uint8_t {
  paDefault,
  paReportFinished,
  paReportPageFinished,
  paPageFinished,
  paColumnFinished,
  paDataFinished,
  paGroupFinished,
  paCustom
};

// Flags a class sets in its constructor and never changes afterwards.
enum TvqxComponentStyleFlag : std::uint8_t {
  cstDropContainer,
  // Excluded by the constructor of TvqxDialogComponent.
  cstToPreview,
  cstFullDiff,
  cstNestedProps,
  cstInsideContainer,
  cstAcceptsChildren,
  cstChildContainer
};
using TvqxComponentStyle = SetOf<TvqxComponentStyleFlag>;

enum TvqxDuplexMode : std::uint8_t { dmNone, dmVertical, dmHorizontal, dmSimplex };

extern const EnumInfo kDuplexModeInfo;       // "TvqxDuplexMode"
extern const EnumInfo kHAlignInfo;            // "TvqxHAlign"
extern const EnumInfo kVAlignInfo;            // "TvqxVAlign"
extern const EnumInfo kUnderlinesTextModeInfo;  // "TvqxUnderlinesTextMode"
extern const EnumInfo kAnchorsInfo;           // "TvqxAnchors"
extern const EnumInfo kRestrictionsInfo;      // "TvqxRestrictions"
extern const EnumInfo kAlignInfo;             // "TvqxAlign"
extern const EnumInfo kShiftModeInfo;         // "TvqxShiftMode"
extern const EnumInfo kStretchModeInfo;       // "TvqxStretchMode"
extern const EnumInfo kVisibilityTypesInfo;   // "TvqxVisibilityTypes"
extern const EnumInfo kMirrorControlModesInfo;  // "TvqxMirrorControlModes"
extern const EnumInfo kProcessAtModeInfo;     // "TvqxProcessAtMode"

}  // namespace vqx
