/*
 * Validates, stores and persists the register settings of a simulated ISDN card. The register
 * table and FindRegister decide which names the current region accepts, and CheckValue accepts or
 * rejects each value, returning numbers in canonical form. CardState keeps three stored profiles
 * as string maps plus an active copy of the default profile. ToRecord and ApplyRecord convert
 * between those maps and the fixed _STOREDPROFILE record. LoadState and SaveState keep the state
 * in a tab-separated text file.
 */
#include "tools/tasim/CardState.h"
#include "platform/sys/CaseInsensitive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tasim {
namespace {

constexpr std::size_t kMaxDigits = 20;  // numbers and SPIDs the card keeps

// The six-character limit keeps n at or below 999999, so the loop cannot overflow a long. Example:
// "007" with largest 255 returns 7, so CheckValue stores "7" and not the leading zeros.
std::optional<long> Decimal(std::string_view value, long largest) {
    if (value.empty() || value.size() > 6)
        return std::nullopt;
    long n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > largest)
        return std::nullopt;
    return n;
}

bool OneOf(long n, std::initializer_list<long> allowed) {
    return std::find(allowed.begin(), allowed.end(), n) != allowed.end();
}

// A missing register yields 0, and so does text that strtol cannot parse.
long ToLong(const Registers& r, const char* name) {
    auto it = r.find(name);
    return it == r.end() ? 0 : std::strtol(it->second.c_str(), nullptr, 10);
}

// Copies at most 99 characters and always writes the terminating NUL. A missing register leaves
// the field empty.
void CopyText(const Registers& r, const char* name, char (&field)[100]) {
    auto it = r.find(name);
    std::string value = it == r.end() ? std::string() : it->second.substr(0, sizeof field - 1);
    std::memcpy(field, value.c_str(), value.size() + 1);
}

// strnlen stops at 100, so a field without a NUL still gives at most 100 characters.
std::string Text(const char (&field)[100]) {
    return std::string(field, strnlen(field, 100));
}

}  // namespace

const std::vector<RegisterInfo>& RegisterTable() {
    using K = RegisterInfo;
    static const std::vector<RegisterInfo> table = {
        {"!C1", K::Switch, false},   {"!C11", K::AlternateSwitch, false},
        {"!N1", K::Number, false},   {"!N2", K::Number, false},
        {"!N11", K::Number, false},  {"!N21", K::Number, false},
        {"!N3", K::Number, false},   {"!N4", K::Number, false},
        {"!N31", K::Number, false},  {"!N41", K::Number, false},
        {"!C6", K::Spid, true},      {"!C7", K::Spid, true},
        {"!C61", K::Spid, true},     {"!C71", K::Spid, true},
        {"!C4", K::Flag, true},      {"!C5", K::Flag, true},
        {"!C41", K::Flag, true},     {"!C51", K::Flag, true},
        {"!C2", K::Flag, true},      {"!O", K::DataOverVoice, false},
        {"%P5", K::Bacp, false},     {"%P6", K::Interval, false},
        {"%P7", K::Interval, false}, {"%A2", K::Protocol, false},
    };
    return table;
}

// The name comparison ignores case. A North-America-only register asked for in another region
// returns null, just as an unknown name does.
const RegisterInfo* FindRegister(std::string_view name, Region region) {
    for (const RegisterInfo& info : RegisterTable()) {
        if (sys::EqualIgnoringCase(info.name, name)) {
            if (info.northAmericaOnly && region != Region::NorthAmerica)
                return nullptr;
            return &info;
        }
    }
    return nullptr;
}

std::optional<std::string> CheckValue(const RegisterInfo& info, std::string_view value,
                                      bool bacpSupported) {
    std::optional<long> n;
    switch (info.kind) {
        case RegisterInfo::Number:
        case RegisterInfo::Spid: {
            // Only dialled numbers may contain '#' and '*'. The empty string passes, so a number
            // or SPID can be cleared. These values are returned exactly as given.
            const char* allowed = info.kind == RegisterInfo::Number ? "0123456789#*" : "0123456789";
            if (value.size() > kMaxDigits ||
                value.find_first_not_of(allowed) != std::string_view::npos) {
                return std::nullopt;
            }
            return std::string(value);
        }
        case RegisterInfo::Switch:
            n = Decimal(value, 255);
            if (n && !OneOf(*n, {0, 1, 2, 3, 4, 9}))
                n.reset();
            break;
        case RegisterInfo::AlternateSwitch:
            n = Decimal(value, 255);
            if (n && !OneOf(*n, {0, 1, 2, 3, 4, 9, 254, 255}))
                n.reset();
            break;
        case RegisterInfo::Flag:
            n = Decimal(value, 1);
            break;
        case RegisterInfo::DataOverVoice:
            n = Decimal(value, 3);
            break;
        case RegisterInfo::Bacp:
            // Without BACP support the largest value is 0, so only "0" is accepted.
            n = Decimal(value, bacpSupported ? 1 : 0);
            break;
        case RegisterInfo::Interval:
            n = Decimal(value, 65535);
            break;
        case RegisterInfo::Protocol:
            n = Decimal(value, 255);
            if (n && !OneOf(*n, {2, 95, 96}))
                n.reset();
            break;
    }
    // A value rejected by Decimal or by the allowed list falls through to here as an empty
    // optional.
    if (!n)
        return std::nullopt;
    return std::to_string(*n);
}

Region RegionOf(std::string_view isdnText) {
    // The search for "ISDN(" is case-sensitive, but the protocol token is compared without regard
    // to case. Example: "ISDN(NI-1,5ESS,S/T)" gives the token "NI-1" and so NorthAmerica.
    std::size_t at = isdnText.find("ISDN(");
    if (at == std::string_view::npos)
        return Region::International;
    std::string_view token = isdnText.substr(at + 5);
    token = token.substr(0, token.find_first_of("!%& \r,"));
    return sys::EqualIgnoringCase(token, "NI-1") ? Region::NorthAmerica : Region::International;
}

std::string DefaultIsdnText(Region region) {
    return region == Region::NorthAmerica ? "ISDN(NI-1,5ESS,S/T)" : "ISDN(EURO,ETSI,S/T)";
}

// Profiles 0, 1 and 2 get protocol "95", "96" and "2". In North America the SPID and flag
// registers are added, so each profile holds every register that FindRegister accepts in that
// region.
Registers FactoryProfile(Region region, int n) {
    static const char* const kProtocols[3] = {"95", "96", "2"};  // PPP, Multilink PPP, V.120
    Registers r = {
        {"!C1", region == Region::NorthAmerica ? "9" : "2"},
        {"!C11", "255"},
        {"!N1", ""},
        {"!N2", ""},
        {"!N11", ""},
        {"!N21", ""},
        {"!N3", ""},
        {"!N4", ""},
        {"!N31", ""},
        {"!N41", ""},
        {"!O", "0"},
        {"%P5", "0"},
        {"%P6", "60"},
        {"%P7", "60"},
        {"%A2", kProtocols[n % 3]},
    };
    if (region == Region::NorthAmerica) {
        for (const char* name : {"!C6", "!C7", "!C61", "!C71"})
            r[name] = "";
        for (const char* name : {"!C4", "!C5", "!C41", "!C51", "!C2"})
            r[name] = "0";
    }
    return r;
}

void CardState::ResetToFactory() {
    for (int n = 0; n < 3; ++n)
        stored[n] = FactoryProfile(GetRegion(), n);
    // The default must be set before active is copied, so active matches stored[defaultProfile].
    defaultProfile = 0;
    active = stored[0];
}

_STOREDPROFILE ToRecord(const Registers& r, Region region) {
    // The value-initialisation zeroes every field, so the SPID fields stay zero and empty outside
    // North America.
    _STOREDPROFILE p{};
    p.Primary.SwitchType = static_cast<std::int32_t>(ToLong(r, "!C1"));
    p.Alternate.SwitchType = static_cast<std::int32_t>(ToLong(r, "!C11"));
    CopyText(r, "!N1", p.Primary.Number1);
    CopyText(r, "!N2", p.Primary.Number2);
    CopyText(r, "!N3", p.Primary.Number3);
    CopyText(r, "!N4", p.Primary.Number4);
    CopyText(r, "!N11", p.Alternate.Number1);
    CopyText(r, "!N21", p.Alternate.Number2);
    CopyText(r, "!N31", p.Alternate.Number3);
    CopyText(r, "!N41", p.Alternate.Number4);
    if (region == Region::NorthAmerica) {
        CopyText(r, "!C6", p.Primary.Spid1);
        CopyText(r, "!C7", p.Primary.Spid2);
        CopyText(r, "!C61", p.Alternate.Spid1);
        CopyText(r, "!C71", p.Alternate.Spid2);
        p.Primary.NoSpid1 = static_cast<std::int32_t>(ToLong(r, "!C4"));
        p.Primary.NoSpid2 = static_cast<std::int32_t>(ToLong(r, "!C5"));
        p.Alternate.NoSpid1 = static_cast<std::int32_t>(ToLong(r, "!C41"));
        p.Alternate.NoSpid2 = static_cast<std::int32_t>(ToLong(r, "!C51"));
        p.AutoSpidLocation = static_cast<std::int32_t>(ToLong(r, "!C2"));
    }
    // Only "3" maps to 1. Values 1 and 2 both become 0, and ApplyRecord turns that back into "0".
    p.DataOverVoice = ToLong(r, "!O") == 3 ? 1 : 0;
    p.Bacp = static_cast<std::int32_t>(ToLong(r, "%P5"));
    // CheckValue limits intervals to 65535, so a validated value fits in 16 bits.
    p.InitialBillingInterval = static_cast<std::uint16_t>(ToLong(r, "%P6"));
    p.BillingInterval = static_cast<std::uint16_t>(ToLong(r, "%P7"));
    auto protocol = r.find("%A2");
    std::string a2 = protocol == r.end() ? "" : protocol->second;
    // Any protocol other than these three codes is stored as 0.
    p.Protocol = a2 == "95" ? 10 : a2 == "2" ? 11 : a2 == "96" ? 12 : 0;
    return p;
}

// Writes into the existing map instead of replacing it. Registers that this record does not carry
// keep their values.
void ApplyRecord(const _STOREDPROFILE& p, Region region, Registers& r) {
    r["!C1"] = std::to_string(p.Primary.SwitchType);
    r["!C11"] = std::to_string(p.Alternate.SwitchType);
    r["!N1"] = Text(p.Primary.Number1);
    r["!N2"] = Text(p.Primary.Number2);
    r["!N3"] = Text(p.Primary.Number3);
    r["!N4"] = Text(p.Primary.Number4);
    r["!N11"] = Text(p.Alternate.Number1);
    r["!N21"] = Text(p.Alternate.Number2);
    r["!N31"] = Text(p.Alternate.Number3);
    r["!N41"] = Text(p.Alternate.Number4);
    if (region == Region::NorthAmerica) {
        r["!C6"] = Text(p.Primary.Spid1);
        r["!C7"] = Text(p.Primary.Spid2);
        r["!C61"] = Text(p.Alternate.Spid1);
        r["!C71"] = Text(p.Alternate.Spid2);
        r["!C4"] = std::to_string(p.Primary.NoSpid1);
        r["!C5"] = std::to_string(p.Primary.NoSpid2);
        r["!C41"] = std::to_string(p.Alternate.NoSpid1);
        r["!C51"] = std::to_string(p.Alternate.NoSpid2);
        r["!C2"] = std::to_string(p.AutoSpidLocation);
    }
    r["!O"] = p.DataOverVoice != 0 ? "3" : "0";
    r["%P5"] = std::to_string(p.Bacp);
    r["%P6"] = std::to_string(p.InitialBillingInterval);
    r["%P7"] = std::to_string(p.BillingInterval);
    // For protocol codes other than 10, 11 and 12, %A2 is left unchanged.
    if (p.Protocol == 10)
        r["%A2"] = "95";
    if (p.Protocol == 11)
        r["%A2"] = "2";
    if (p.Protocol == 12)
        r["%A2"] = "96";
}

// One line per item, tab-separated: "version\t<text>", "isdn\t<text>", "default\t<n>",
// "stored\t<n>\t<register>\t<value>".
bool LoadState(const std::filesystem::path& file, CardState& state) {
    // Fails when the file cannot be opened. The caller's state is untouched.
    std::ifstream in(file);
    if (!in)
        return false;
    // Parsing goes into a fresh object, so a file that fails the checks below leaves state
    // unchanged.
    CardState loaded;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string item; std::getline(fields, item, '\t');)
            f.push_back(item);
        // Lines with an unknown tag or the wrong number of fields are skipped. A repeated line
        // replaces the earlier value.
        if (f.size() == 2 && f[0] == "version")
            loaded.version = f[1];
        if (f.size() == 2 && f[0] == "isdn")
            loaded.isdn = f[1];
        if (f.size() == 2 && f[0] == "default")
            loaded.defaultProfile = std::atoi(f[1].c_str());
        if (f.size() >= 3 && f[0] == "stored") {
            // Register names and values are loaded without passing through FindRegister or
            // CheckValue. A line with only three fields stores an empty value.
            int n = std::atoi(f[1].c_str());
            if (n >= 0 && n < 3)
                loaded.stored[n][f[2]] = f.size() > 3 ? f[3] : "";
        }
    }
    // A file must name both a version and an ISDN text to count as loaded.
    if (loaded.version.empty() || loaded.isdn.empty())
        return false;
    if (loaded.defaultProfile < 0 || loaded.defaultProfile > 2)
        loaded.defaultProfile = 0;
    loaded.active = loaded.stored[loaded.defaultProfile];
    state = loaded;
    return true;
}

bool SaveState(const std::filesystem::path& file, const CardState& state) {
    // The new contents go to a sibling ".tmp" file first, so the existing file is replaced only
    // after a complete write.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "version\t" << state.version << "\nisdn\t" << state.isdn << "\ndefault\t"
            << state.defaultProfile << "\n";
        for (int n = 0; n < 3; ++n) {
            for (const auto& [name, value] : state.stored[n]) {
                out << "stored\t" << n << "\t" << name << "\t" << value << "\n";
            }
        }
        // Also fails when the temporary file could not be opened, because the stream is already in
        // a failed state.
        if (!out.flush())
            return false;
    }
    // The inner scope has closed the stream before the rename. Rename errors are reported through
    // the return value and are not thrown.
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace tasim
