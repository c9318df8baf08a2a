#include "platform/dead_key_marks.h"

#include <array>

namespace vo::platform {
namespace {

struct Row {
    SpecialKey key;
    DeadKeyMarks marks;
};

// clang-format off
constexpr std::array kRows{
    Row{SpecialKey::DeadGrave,           {U'\u0300', U'`'}},
    Row{SpecialKey::DeadAcute,           {U'\u0301', U'\u00B4'}},
    Row{SpecialKey::DeadCircumflex,      {U'\u0302', U'^'}},
    Row{SpecialKey::DeadTilde,           {U'\u0303', U'~'}},
    Row{SpecialKey::DeadMacron,          {U'\u0304', U'\u00AF'}},
    Row{SpecialKey::DeadBreve,           {U'\u0306', U'\u02D8'}},
    Row{SpecialKey::DeadAboveDot,        {U'\u0307', U'\u02D9'}},
    Row{SpecialKey::DeadDiaeresis,       {U'\u0308', U'\u00A8'}},
    Row{SpecialKey::DeadAboveRing,       {U'\u030A', U'\u02DA'}},
    Row{SpecialKey::DeadDoubleAcute,     {U'\u030B', U'\u02DD'}},
    Row{SpecialKey::DeadCaron,           {U'\u030C', U'\u02C7'}},
    Row{SpecialKey::DeadCedilla,         {U'\u0327', U'\u00B8'}},
    Row{SpecialKey::DeadOgonek,          {U'\u0328', U'\u02DB'}},
    Row{SpecialKey::DeadIota,            {U'\u0345', U'\u037A'}},
    Row{SpecialKey::DeadVoicedSound,     {U'\u3099', U'\u309B'}},
    Row{SpecialKey::DeadSemivoicedSound, {U'\u309A', U'\u309C'}},
    Row{SpecialKey::DeadBelowDot,        {U'\u0323', U'\u0323'}},
    Row{SpecialKey::DeadHook,            {U'\u0309', U'\u0309'}},
    Row{SpecialKey::DeadHorn,            {U'\u031B', U'\u031B'}},
    Row{SpecialKey::DeadStroke,          {U'\u0335', U'\u0335'}},
    Row{SpecialKey::DeadAboveComma,      {U'\u0313', U'\u1FBF'}},
    Row{SpecialKey::DeadAboveReversedComma, {U'\u0314', U'\u1FFE'}},
    Row{SpecialKey::DeadDoubleGrave,     {U'\u030F', U'\u030F'}},
    Row{SpecialKey::DeadBelowRing,       {U'\u0325', U'\u02F3'}},
    Row{SpecialKey::DeadBelowMacron,     {U'\u0331', U'\u02CD'}},
    Row{SpecialKey::DeadBelowCircumflex, {U'\u032D', U'\uA788'}},
    Row{SpecialKey::DeadBelowTilde,      {U'\u0330', U'\u02F7'}},
    Row{SpecialKey::DeadBelowBreve,      {U'\u032E', U'\u032E'}},
    Row{SpecialKey::DeadBelowDiaeresis,  {U'\u0324', U'\u0324'}},
    Row{SpecialKey::DeadInvertedBreve,   {U'\u0311', U'\u0311'}},
    Row{SpecialKey::DeadBelowComma,      {U'\u0326', U'\u0326'}},
    Row{SpecialKey::DeadCurrency,        {U'\u00A4', U'\u00A4'}},
    Row{SpecialKey::DeadLowLine,         {U'\u0332', U'_'}},
    Row{SpecialKey::DeadAboveVerticalLine, {U'\u030D', U'\u02C8'}},
    Row{SpecialKey::DeadBelowVerticalLine, {U'\u0329', U'\u02CC'}},
    Row{SpecialKey::DeadLongSolidusOverlay, {U'\u0338', U'\u0338'}},
};
// clang-format on

// What some layouts show instead of the spacing accent.
struct StandIn {
    char32_t mark;
    SpecialKey key;
};
constexpr std::array kStandIns{
    StandIn{U'\'', SpecialKey::DeadAcute},         StandIn{U'"', SpecialKey::DeadDiaeresis},
    StandIn{U'\u00B0', SpecialKey::DeadAboveRing}, StandIn{U'\u02C6', SpecialKey::DeadCircumflex},
    StandIn{U'\u02DC', SpecialKey::DeadTilde},     StandIn{U'\u02CB', SpecialKey::DeadGrave},
    StandIn{U'\u02CA', SpecialKey::DeadAcute},     StandIn{U',', SpecialKey::DeadCedilla},
};

}  // namespace

std::optional<DeadKeyMarks> marks_of(SpecialKey dead_key) {
    for (const Row& row : kRows)
        if (row.key == dead_key) return row.marks;
    return std::nullopt;
}

std::optional<SpecialKey> dead_key_for_mark(char32_t mark) {
    for (const Row& row : kRows)
        if (row.marks.spacing == mark || row.marks.combining == mark) return row.key;
    for (const StandIn& stand_in : kStandIns)
        if (stand_in.mark == mark) return stand_in.key;
    return std::nullopt;
}

}  // namespace vo::platform
