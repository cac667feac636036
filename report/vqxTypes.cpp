/*
 * Pairs enumerations of the report object model with the text names of their values, for use by
 * the reflection tables. Each array lists names by position, and each EnumInfo joins one array to
 * the name of an enumeration or of its set type. The arrays sit in the unnamed namespace, so other
 * files reach them through the EnumInfo objects, as the class tables in vqxView.cpp do when they
 * call Enum().
 */
#include "report/vqxTypes.h"

namespace vqx {
namespace {

// Names stand in the order of the enumerators in vqxTypes.h: vqaLeft is 0 and comes first,
// vqaBottom is 3 and comes last. A value added in the middle of an enumeration needs its name at
// the same place in its array.
constexpr std::string_view kAnchors[] = {"vqaLeft", "vqaTop", "vqaRight", "vqaBottom"};
constexpr std::string_view kRestrictions[] = {"rfDontModify", "rfDontSize",          "rfDontMove", "rfDontDelete",
                                              "rfDontEdit",   "rfDontEditInPreview", "rfDontCopy"};
constexpr std::string_view kAligns[] = {"baNone",  "baLeft",   "baRight",  "baCenter",
                                        "baWidth", "baBottom", "baClient", "baHidden"};
constexpr std::string_view kShiftModes[] = {"smDontShift", "smAlways", "smWhenOverlapped"};
constexpr std::string_view kStretchModes[] = {"smDontStretch", "smActualHeight", "smMaxHeight"};
constexpr std::string_view kVisibility[] = {"vsPreview", "vsExport", "vsPrint"};
constexpr std::string_view kMirrorModes[] = {"mcmRTLBands",   "mcmRTLObjects",   "mcmRTLAppearance", "mcmRTLContent",
                                             "mcmRTLSpecial", "mcmBTTBands",     "mcmBTTObjects",    "mcmBTTAppearance",
                                             "mcmBTTContent", "mcmBTTSpecial",   "mcmOnlyAllowed"};
constexpr std::string_view kProcessAt[] = {"paDefault",        "paReportFinished", "paReportPageFinished",
                                           "paPageFinished",   "paColumnFinished", "paDataFinished",
                                           "paGroupFinished",  "paCustom"};

constexpr std::string_view kDuplexModes[] = {"dmNone", "dmVertical", "dmHorizontal", "dmSimplex"};
constexpr std::string_view kHAligns[] = {"haLeft", "haRight", "haCenter", "haBlock"};
constexpr std::string_view kVAligns[] = {"vaTop", "vaBottom", "vaCenter"};
constexpr std::string_view kUnderlines[] = {"ulmNone", "ulmUnderlinesAll", "ulmUnderlinesText",
                                            "ulmUnderlinesTextAndEmptyLines"};

}  // namespace

// A const object at namespace scope is local to its file by default; the extern declarations in
// vqxTypes.h, seen first, give these external linkage.
const EnumInfo kDuplexModeInfo{"TvqxDuplexMode", kDuplexModes};
const EnumInfo kHAlignInfo{"TvqxHAlign", kHAligns};
const EnumInfo kVAlignInfo{"TvqxVAlign", kVAligns};
const EnumInfo kUnderlinesTextModeInfo{"TvqxUnderlinesTextMode", kUnderlines};
const EnumInfo kAnchorsInfo{"TvqxAnchors", kAnchors};
const EnumInfo kRestrictionsInfo{"TvqxRestrictions", kRestrictions};
const EnumInfo kAlignInfo{"TvqxAlign", kAligns};
const EnumInfo kShiftModeInfo{"TvqxShiftMode", kShiftModes};
const EnumInfo kStretchModeInfo{"TvqxStretchMode", kStretchModes};
const EnumInfo kVisibilityTypesInfo{"TvqxVisibilityTypes", kVisibility};
const EnumInfo kMirrorControlModesInfo{"TvqxMirrorControlModes", kMirrorModes};
const EnumInfo kProcessAtModeInfo{"TvqxProcessAtMode", kProcessAt};

}  // namespace vqx
