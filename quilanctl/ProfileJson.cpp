/*
 * Converts a card's profile record to and from the JSON profile file. Writing goes down from
 * ProfilesToJson through ProfileToJson to LocationToJson: coded fields become Code/Name pairs, and
 * each text byte becomes the Unicode character of the same value. Reading parses the text, zeroes
 * the record, then descends through RecordFromJson, ProfileFromJson and LocationFromJson; each
 * checks that its object has only known fields, then checks each value's type and range. The first
 * problem throws a Fault carrying its path, and ProfilesFromJson returns it as a message. North
 * American records also carry the SPID fields; International ones do not.
 */
#include "quilanctl/ProfileJson.h"

#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>

#include "profilerules/ProfileCodes.h"

namespace quilanctl {

using namespace profilerules;

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The two values written for Region, and the only two accepted when reading; any other value ends
// the reading.
constexpr char kNorthAmerica[] = "North America";
constexpr char kInternational[] = "International";
constexpr std::size_t kProfileCount = 3;
// Taken from Number1, but used for every text field. Text's parameter is a reference to an array
// of exactly this size, so passing a field of any other size does not compile.
constexpr std::size_t kTextField = sizeof(_PROFILELOCATION::Number1);

// Thrown inside this file only: the first fault ends the reading.
struct Fault {
    // The dotted path of the value in the file, such as "Profiles[1].Primary.Number1", or "the
    // file" for the top object; ProfilesFromJson prints it before what.
    std::string where;
    std::string what;
};

// Texts: each byte of the record is the code point of the same value.
std::string ToUtf8(const char* field, std::size_t size) {
    std::string text;
    // Stops at the first NUL or after size bytes, so a field filled to its end without a
    // terminator still yields at most size characters.
    for (std::size_t i = 0; i < size && field[i] != '\0'; ++i) {
        auto byte = static_cast<unsigned char>(field[i]);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // Two UTF-8 bytes for 0x80 to 0xFF: 0xE9 gives 0xC0|3 = 0xC3 and then 0x80|0x29 =
            // 0xA9, which FromUtf8 turns back into 0xE9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// Nothing for a code point above 255 (nlohmann's parser has already refused bad UTF-8).
std::optional<std::string> FromUtf8(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size()) {
            // Only the leads 0xC2 and 0xC3 encode code points 0x80 to 0xFF. For C3 A9, (3 << 6) |
            // 0x29 gives 0xE9. Any other lead means a code point above 255, and the text is
            // refused.
            bytes += static_cast<char>(((lead & 0x03) << 6) | (text[++i] & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

OrderedJson Coded(std::span<const NamedCode> table, std::int32_t code) {
    std::optional<std::string_view> name = NameOf(table, code);
    OrderedJson value = {{"Code", code}};
    // An unknown code is still written, with a null Name, so the file shows the raw value.
    value["Name"] = name ? OrderedJson(std::string(*name)) : OrderedJson(nullptr);
    return value;
}

// A switch field of the record: booleans for 0 and 1, any other value as it stands.
OrderedJson Switch(std::int32_t value) {
    // Reading takes only true or false back, through Boolean.
    return value == 0 || value == 1 ? OrderedJson(value == 1) : OrderedJson(value);
}

OrderedJson LocationToJson(const _PROFILELOCATION& location, bool bNorthAmerica) {
    OrderedJson json;
    json["SwitchType"] = Coded(SwitchTypes(), location.SwitchType);
    json["Number1"] = ToUtf8(location.Number1, kTextField);
    json["Number3"] = ToUtf8(location.Number3, kTextField);
    // SPID fields appear only for North America, and they sit after the numbers of their line.
    // ordered_json keeps this insertion order in the written file; reading finds the keys in any
    // order.
    if (bNorthAmerica) {
        json["Spid1"] = ToUtf8(location.Spid1, kTextField);
        json["NoSpid1"] = Switch(location.NoSpid1);
    }
    json["Number2"] = ToUtf8(location.Number2, kTextField);
    json["Number4"] = ToUtf8(location.Number4, kTextField);
    if (bNorthAmerica) {
        json["Spid2"] = ToUtf8(location.Spid2, kTextField);
        json["NoSpid2"] = Switch(location.NoSpid2);
    }
    return json;
}

OrderedJson ProfileToJson(const _STOREDPROFILE& profile, bool bNorthAmerica) {
    OrderedJson json;
    json["Protocol"] = Coded(Protocols(), profile.Protocol);
    json["DataOverVoice"] = Switch(profile.DataOverVoice);
    json["Bacp"] = Switch(profile.Bacp);
    if (bNorthAmerica) {
        json["AutoSpidLocation"] = Coded(AutoSpidLocations(), profile.AutoSpidLocation);
    }
    json["InitialBillingInterval"] = profile.InitialBillingInterval;
    json["BillingInterval"] = profile.BillingInterval;
    json["Primary"] = LocationToJson(profile.Primary, bNorthAmerica);
    json["Alternate"] = LocationToJson(profile.Alternate, bNorthAmerica);
    return json;
}

// Reading: each function gets the value and where it stands.

std::string TypeName(const Json& value) {
    // Floating-point numbers reach the default branch; both integer kinds read as "an integer".
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

const Json& Member(const Json& object, const std::string& where, const char* name) {
    auto found = object.find(name);
    if (found == object.end()) {
        throw Fault{where, std::string("the field \"") + name + "\" is missing"};
    }
    return *found;
}

void ObjectWithOnly(const Json& value, const std::string& where,
                    std::initializer_list<const char*> names) {
    // Checks only the type and that no unknown names appear; a missing field is found later, by
    // Member.
    if (!value.is_object()) {
        throw Fault{where, "must be an object, not " + TypeName(value)};
    }
    for (const auto& [key, member] : value.items()) {
        bool bKnown = false;
        for (const char* name : names) {
            bKnown = bKnown || key == name;
        }
        if (!bKnown) {
            throw Fault{where, "unknown field \"" + key + "\""};
        }
    }
}

std::int64_t Integer(const Json& value, const std::string& where, std::int64_t lowest,
                     std::int64_t highest) {
    if (!value.is_number_integer()) {
        throw Fault{where, "must be an integer, not " + TypeName(value)};
    }
    // Unsigned values above the signed range are out of range as well.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest)) {
        throw Fault{where, "must be from " + std::to_string(lowest) + " to " +
                               std::to_string(highest) + ", not " + value.dump()};
    }
    // The unsigned test above has already refused values beyond highest, so converting to int64_t
    // here cannot turn a huge unsigned value negative; for example, 18446744073709551615 against
    // 65535 fails there.
    std::int64_t number = value.get<std::int64_t>();
    if (number < lowest || number > highest) {
        throw Fault{where, "must be from " + std::to_string(lowest) + " to " +
                               std::to_string(highest) + ", not " + std::to_string(number)};
    }
    return number;
}

std::int32_t Boolean(const Json& value, const std::string& where) {
    if (!value.is_boolean()) {
        throw Fault{where, "must be true or false, not " + TypeName(value)};
    }
    // The record stores switches as 1 or 0.
    return value.get<bool>() ? 1 : 0;
}

void Text(const Json& value, const std::string& where, char (&field)[kTextField]) {
    if (!value.is_string()) {
        throw Fault{where, "must be a string, not " + TypeName(value)};
    }
    std::optional<std::string> bytes = FromUtf8(value.get<std::string>());
    if (!bytes) {
        throw Fault{where, "holds a character the card cannot store"};
    }
    if (bytes->find('\0') != std::string::npos) {
        throw Fault{where, "holds a NUL character"};
    }
    // The field needs one byte for its terminator, so at most kTextField - 1 bytes fit; exactly
    // kTextField bytes is refused.
    if (bytes->size() >= kTextField) {
        throw Fault{where, "is longer than " + std::to_string(kTextField - 1) + " characters"};
    }
    // Bytes after the terminator keep whatever the record held; ProfilesFromJson has zeroed it
    // first.
    std::memcpy(field, bytes->data(), bytes->size());
    field[bytes->size()] = '\0';
}

std::int32_t CodedValue(const Json& value, const std::string& where,
                        std::span<const NamedCode> table, const char* what) {
    ObjectWithOnly(value, where, {"Code", "Name"});
    // Either key alone is enough. Code is range-checked as int32 and must appear in the table;
    // Name must be a string that the table knows. When both are given, they must name the same
    // entry.
    bool bCode = value.contains("Code");
    bool bName = value.contains("Name");
    if (!bCode && !bName) {
        throw Fault{where, "needs its \"Code\" or its \"Name\""};
    }
    std::optional<std::int32_t> byCode;
    if (bCode) {
        auto code = static_cast<std::int32_t>(Integer(value.at("Code"), where + ".Code",
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
        if (!NameOf(table, code)) {
            throw Fault{where + ".Code",
                        std::string("unknown ") + what + " " + std::to_string(code)};
        }
        byCode = code;
    }
    if (!bName) {
        return *byCode;
    }
    const Json& name = value.at("Name");
    if (!name.is_string()) {
        throw Fault{where + ".Name", "must be a string, not " + TypeName(name)};
    }
    std::optional<std::int32_t> byName = CodeOf(table, name.get<std::string>());
    if (!byName) {
        throw Fault{where + ".Name", std::string("unknown ") + what + " " + name.dump()};
    }
    // For example, a valid Code together with the Name of a different table entry fails here,
    // under the object's own path.
    if (byCode && *byCode != *byName) {
        throw Fault{where, "the code " + std::to_string(*byCode) + " and the name " + name.dump() +
                               " disagree"};
    }
    return *byName;
}

void LocationFromJson(const Json& json, const std::string& where, bool bNorthAmerica,
                      _PROFILELOCATION& location) {
    // The allowed names depend on the region: SPID fields in an International file are unknown
    // fields, and a North American file must have all four of them.
    if (bNorthAmerica) {
        ObjectWithOnly(json, where,
                       {"SwitchType", "Number1", "Number3", "Spid1", "NoSpid1", "Number2",
                        "Number4", "Spid2", "NoSpid2"});
    } else {
        ObjectWithOnly(json, where, {"SwitchType", "Number1", "Number3", "Number2", "Number4"});
    }
    auto field = [&](const char* name) -> const Json& { return Member(json, where, name); };
    auto at = [&](const char* name) { return where + "." + name; };
    location.SwitchType =
        CodedValue(field("SwitchType"), at("SwitchType"), SwitchTypes(), "switch type");
    // The first fault reported follows this order, so a bad Number2 is named before a bad Spid1
    // even though Spid1 comes first in the written file.
    Text(field("Number1"), at("Number1"), location.Number1);
    Text(field("Number3"), at("Number3"), location.Number3);
    Text(field("Number2"), at("Number2"), location.Number2);
    Text(field("Number4"), at("Number4"), location.Number4);
    if (bNorthAmerica) {
        Text(field("Spid1"), at("Spid1"), location.Spid1);
        Text(field("Spid2"), at("Spid2"), location.Spid2);
        location.NoSpid1 = Boolean(field("NoSpid1"), at("NoSpid1"));
        location.NoSpid2 = Boolean(field("NoSpid2"), at("NoSpid2"));
    }
}

void ProfileFromJson(const Json& json, const std::string& where, bool bNorthAmerica,
                     _STOREDPROFILE& profile) {
    if (bNorthAmerica) {
        ObjectWithOnly(json, where,
                       {"Protocol", "DataOverVoice", "Bacp", "AutoSpidLocation",
                        "InitialBillingInterval", "BillingInterval", "Primary", "Alternate"});
    } else {
        ObjectWithOnly(json, where,
                       {"Protocol", "DataOverVoice", "Bacp", "InitialBillingInterval",
                        "BillingInterval", "Primary", "Alternate"});
    }
    auto field = [&](const char* name) -> const Json& { return Member(json, where, name); };
    auto at = [&](const char* name) { return where + "." + name; };
    profile.Protocol = CodedValue(field("Protocol"), at("Protocol"), Protocols(), "protocol");
    profile.DataOverVoice = Boolean(field("DataOverVoice"), at("DataOverVoice"));
    profile.Bacp = Boolean(field("Bacp"), at("Bacp"));
    if (bNorthAmerica) {
        profile.AutoSpidLocation = CodedValue(field("AutoSpidLocation"), at("AutoSpidLocation"),
                                              AutoSpidLocations(), "AutoSPID location");
    }
    // Both intervals are limited to 0 to 65535, so the cast to uint16_t cannot wrap.
    constexpr std::int64_t kMaxInterval = std::numeric_limits<std::uint16_t>::max();
    profile.InitialBillingInterval = static_cast<std::uint16_t>(
        Integer(field("InitialBillingInterval"), at("InitialBillingInterval"), 0, kMaxInterval));
    profile.BillingInterval = static_cast<std::uint16_t>(
        Integer(field("BillingInterval"), at("BillingInterval"), 0, kMaxInterval));
    LocationFromJson(field("Primary"), at("Primary"), bNorthAmerica, profile.Primary);
    LocationFromJson(field("Alternate"), at("Alternate"), bNorthAmerica, profile.Alternate);
}

void RecordFromJson(const Json& json, _CARDPROFILES& profiles) {
    const std::string top = "the file";
    ObjectWithOnly(json, top, {"Region", "DefaultProfile", "Profiles"});
    const Json& region = Member(json, top, "Region");
    // A Region that is not a string compares unequal to both names and is refused, shown through
    // dump, such as 3 or null.
    if (region != kNorthAmerica && region != kInternational) {
        throw Fault{"Region", std::string("must be \"") + kNorthAmerica + "\" or \"" +
                                  kInternational + "\", not " + region.dump()};
    }
    bool bNorthAmerica = region == kNorthAmerica;
    profiles.NorthAmerica = bNorthAmerica ? 1 : 0;
    // Paths from here on omit "the file", so a bad default profile is reported as
    // "DefaultProfile".
    profiles.DefaultProfile = static_cast<std::int32_t>(
        Integer(Member(json, top, "DefaultProfile"), "DefaultProfile", 0, kProfileCount - 1));
    const Json& list = Member(json, top, "Profiles");
    // Exactly kProfileCount entries; a list of 2 or of 4 is refused with its size.
    if (!list.is_array() || list.size() != kProfileCount) {
        throw Fault{
            "Profiles",
            "must be a list of " + std::to_string(kProfileCount) + " profiles, not " +
                (list.is_array() ? std::to_string(list.size()) + " profiles" : TypeName(list))};
    }
    for (std::size_t n = 0; n < kProfileCount; ++n) {
        // Each profile's path carries its index, as in "Profiles[0]", which its fields then
        // extend.
        ProfileFromJson(list[n], "Profiles[" + std::to_string(n) + "]", bNorthAmerica,
                        profiles.Profiles[n]);
    }
}

}  // namespace

OrderedJson ProfilesToJson(const _CARDPROFILES& profiles) {
    // Only the value 1 counts as North America; any other value is written as International,
    // without SPID fields.
    bool bNorthAmerica = profiles.NorthAmerica == 1;
    OrderedJson json;
    // ordered_json writes Region, DefaultProfile and Profiles in this order, and the fields within
    // each profile in the order they are set.
    json["Region"] = bNorthAmerica ? kNorthAmerica : kInternational;
    json["DefaultProfile"] = profiles.DefaultProfile;
    json["Profiles"] = OrderedJson::array();
    for (const _STOREDPROFILE& profile : profiles.Profiles) {
        json["Profiles"].push_back(ProfileToJson(profile, bNorthAmerica));
    }
    return json;
}

std::optional<std::string> ProfilesFromJson(std::string_view text, _CARDPROFILES& profiles) {
    Json json;
    try {
        // When the text is not JSON, the record is left untouched and the library's message is
        // returned.
        json = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The library's message after its "[json.exception.parse_error.101] " tag.
        std::string what = error.what();
        std::size_t tag = what.find("] ");
        // If the message has no "] ", it is kept whole.
        return "not JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
    }
    // Zeroing first gives the fields an International file lacks (SPIDs, NoSpids,
    // AutoSpidLocation) a value of zero. After a fault the record holds only part of the file and
    // must not be used.
    std::memset(&profiles, 0, sizeof profiles);
    try {
        RecordFromJson(json, profiles);
    } catch (const Fault& fault) {
        // For example, "Profiles[2].Bacp: must be true or false, not an integer"; nullopt means
        // the whole record was filled.
        return fault.where + ": " + fault.what;
    }
    return std::nullopt;
}

}  // namespace quilanctl
