/*
 * Supplies the one set of serializer options through which both kinds of preset are written and
 * read. Build registers a writer and a reader per type: the writer fills an ordered object, and
 * the reader constructs the preset from name, list and category, then applies the default flag to
 * the finished object. The small readers above Build decide what an absent or null member means,
 * so both types follow the same rules.
 */
#include "AppServices.SwissEph/SharedPresetSerialization.h"

#include "AppServices.SwissEph/ChartAspectsPreset.h"
#include "AppServices.SwissEph/SelectableBodiesPreset.h"
#include "Common/Json.h"

namespace Lumo::AppServices::SwissEph::SharedPresetSerialization {

namespace {

using Json::json;
using Json::ordered_json;


// Any 32-bit number is kept as the category: a preset of a category no chart offers (one written by
// a newer version, or edited by hand) stays in the file and is simply never offered, instead of
// making the whole file unreadable and hiding every other preset in it.
template <class E>
E ReadCategory(const json& object, E missing, std::string_view what) {
    const json* value = Json::Find(object, "Category");
    // Only an absent member takes the fallback. A null goes on to ReadInt32, unlike a null name or
    // list, which counts as absent.
    if (!value) return missing;
    return static_cast<E>(Json::ReadInt32(*value, what));
}

std::string ReadName(const json& object) {
    const json* value = Json::Find(object, "Name");
    return value && !value->is_null() ? Json::ReadString(*value, "Name") : std::string();
}

template <class T, class Reader>
std::vector<T> ReadList(const json& object, std::string_view member, Reader read) {
    std::vector<T> items;
    const json* value = Json::Find(object, member);
    if (!value || value->is_null()) return items;
    // This check has to come before the loop, because a JSON scalar can be iterated as a single
    // item: "Items": 60 would otherwise read as a list holding 60.
    if (!value->is_array())
        throw JsonException("The member " + std::string(member) + " must be an array, not a " + Json::KindName(*value) + ".");
    // File order and duplicates are kept. An item that cannot be read throws out of the whole list
    // instead of being dropped.
    for (const auto& item : *value) items.push_back(read(item, member));
    return items;
}

void ReadIsDefault(const json& object, AppServices::Core::PresetBase& preset) {
    // An absent flag leaves the preset as its constructor set it.
    if (const json* value = Json::Find(object, "IsDefault")) preset.SetIsDefault(Json::ReadBool(*value, "IsDefault"));
}

AppServices::Core::PresetSerializerOptions Build() {
    AppServices::Core::PresetSerializerOptions options(2);
    options.AddContract<ChartAspectsPreset>({
        [](const ChartAspectsPreset& p) {
            // An ordered_json keeps insertion order, so the order of these assignments is the
            // order of the members in the file. The keys must match the ones the reader below
            // looks up.
            ordered_json o;
            o["Items"] = p.Items();
            o["Category"] = p.CategoryId();
            o["Name"] = p.Name();
            o["IsDefault"] = p.IsDefault();
            return o;
        },
        [](const json& o) {
            auto preset = std::make_shared<ChartAspectsPreset>(
                ReadName(o), ReadList<double>(o, "Items", [](const json& v, std::string_view w) { return Json::ReadDouble(v, w); }),
                ReadCategory(o, AspectListCategory::ChartMundane, "AspectListCategory"));
            ReadIsDefault(o, *preset);
            return preset;
        }});
    options.AddContract<SelectableBodiesPreset>({
        [](const SelectableBodiesPreset& p) {
            ordered_json o;
            o["BodyNumbers"] = p.BodyNumbers();
            o["Category"] = p.CategoryId();
            o["Name"] = p.Name();
            o["IsDefault"] = p.IsDefault();
            return o;
        },
        [](const json& o) {
            // The type of the fallback, BodyListCategory::Single, selects the enumeration that
            // ReadCategory returns. The last text only names the value for ReadInt32; the key
            // looked up is still "Category".
            auto preset = std::make_shared<SelectableBodiesPreset>(
                ReadName(o),
                ReadList<std::int32_t>(o, "BodyNumbers", [](const json& v, std::string_view w) { return Json::ReadInt32(v, w); }),
                ReadCategory(o, BodyListCategory::Single, "BodyListCategory"));
            ReadIsDefault(o, *preset);
            return preset;
        }});
    return options;
}

} // namespace

const AppServices::Core::PresetSerializerOptions& Options() {
    // Built on the first call and then shared by all callers; concurrent first calls wait for the
    // same build.
    static const AppServices::Core::PresetSerializerOptions options = Build();
    return options;
}

} // namespace Lumo::AppServices::SwissEph::SharedPresetSerialization
