#include "platform/dead_key_composition.h"

#include <array>
#include <string_view>

#include "platform/dead_key_marks.h"

namespace vo::platform {
namespace {

// One combining mark: the letters it composes with and, in the same order, what each becomes.
struct Row {
    char32_t mark;
    std::string_view letters;
    std::u32string_view composed;
};

// The canonical compositions of the Unicode Character Database for each mark over a-z/A-Z: a
// table rather than a normaliser, since these few are all that dead keys make on Latin letters.
// clang-format off
constexpr std::array kRows{
    Row{U'\u0300', "aeinouwyAEINOUWY", U"àèìǹòùẁỳÀÈÌǸÒÙẀỲ"},
    Row{U'\u0301', "acegiklmnoprsuwyzACEGIKLMNOPRSUWYZ", U"áćéǵíḱĺḿńóṕŕśúẃýźÁĆÉǴÍḰĹḾŃÓṔŔŚÚẂÝŹ"},
    Row{U'\u0302', "aceghijosuwyzACEGHIJOSUWYZ", U"âĉêĝĥîĵôŝûŵŷẑÂĈÊĜĤÎĴÔŜÛŴŶẐ"},
    Row{U'\u0303', "aeinouvyAEINOUVY", U"ãẽĩñõũṽỹÃẼĨÑÕŨṼỸ"},
    Row{U'\u0304', "aegiouyAEGIOUY", U"āēḡīōūȳĀĒḠĪŌŪȲ"},
    Row{U'\u0306', "aegiouAEGIOU", U"ăĕğĭŏŭĂĔĞĬŎŬ"},
    Row{U'\u0307', "abcdefghmnoprstwxyzABCDEFGHIMNOPRSTWXYZ", U"ȧḃċḋėḟġḣṁṅȯṗṙṡṫẇẋẏżȦḂĊḊĖḞĠḢİṀṄȮṖṘṠṪẆẊẎŻ"},
    Row{U'\u0308', "aehiotuwxyAEHIOUWXY", U"äëḧïöẗüẅẍÿÄËḦÏÖÜẄẌŸ"},
    Row{U'\u030A', "auwyAU", U"åůẘẙÅŮ"},
    Row{U'\u030B', "ouOU", U"őűŐŰ"},
    Row{U'\u030C', "acdeghijklnorstuzACDEGHIKLNORSTUZ", U"ǎčďěǧȟǐǰǩľňǒřšťǔžǍČĎĚǦȞǏǨĽŇǑŘŠŤǓŽ"},
    Row{U'\u0327', "cdeghklnrstCDEGHKLNRST", U"çḑȩģḩķļņŗşţÇḐȨĢḨĶĻŅŖŞŢ"},
    Row{U'\u0328', "aeiouAEIOU", U"ąęįǫųĄĘĮǪŲ"},
    Row{U'\u0323', "abdehiklmnorstuvwyzABDEHIKLMNORSTUVWYZ", U"ạḅḍẹḥịḳḷṃṇọṛṣṭụṿẉỵẓẠḄḌẸḤỊḲḶṂṆỌṚṢṬỤṾẈỴẒ"},
    Row{U'\u0309', "aeiouyAEIOUY", U"ảẻỉỏủỷẢẺỈỎỦỶ"},
    Row{U'\u031B', "ouOU", U"ơưƠƯ"},
    Row{U'\u030F', "aeioruAEIORU", U"ȁȅȉȍȑȕȀȄȈȌȐȔ"},
    Row{U'\u0325', "aA", U"ḁḀ"},
    Row{U'\u0331', "bdhklnrtzBDKLNRTZ", U"ḇḏẖḵḻṉṟṯẕḆḎḴḺṈṞṮẔ"},
    Row{U'\u032D', "delntuDELNTU", U"ḓḙḽṋṱṷḒḘḼṊṰṶ"},
    Row{U'\u0330', "eiuEIU", U"ḛḭṵḚḬṴ"},
    Row{U'\u032E', "hH", U"ḫḪ"},
    Row{U'\u0324', "uU", U"ṳṲ"},
    Row{U'\u0311', "aeioruAEIORU", U"ȃȇȋȏȓȗȂȆȊȎȒȖ"},
    Row{U'\u0326', "stST", U"șțȘȚ"},
};
// clang-format on

}  // namespace

std::optional<char32_t> composed_with(SpecialKey dead_key, char32_t letter) {
    const auto marks = marks_of(dead_key);
    if (!marks || letter > 0x7F) return std::nullopt;
    for (const Row& row : kRows) {
        if (row.mark != marks->combining) continue;
        const auto at = row.letters.find(static_cast<char>(letter));
        if (at == std::string_view::npos) return std::nullopt;
        return row.composed[at];
    }
    return std::nullopt;
}

}  // namespace vo::platform
