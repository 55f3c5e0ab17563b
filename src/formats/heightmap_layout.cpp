/*
 * Turns a heightmap's sidecar into JSON text and back, along with the short texts for picture
 * sizes and byte orders. Reading goes in two steps: a scanner splits one flat object into a map
 * from names to raw texts, then ParseSidecarJson checks kinds and ranges field by field. The first
 * problem met is the one reported, and a sidecar is handed out only when none was found.
 */
#include "formats/heightmap_layout.h"

#include "model/number_text.h"

#include <climits>
#include <map>

namespace elev {

namespace {

// A JSON value of the few kinds a sidecar holds, kept as its text: strings without their
// quotes, numbers and true/false as written.
struct JsonValue {
    // Kept because the quotes are gone from the text: a quoted "512" and a bare 512 would
    // otherwise look alike.
    bool isString = false;
    std::string text;
};

// Reads one flat JSON object of strings, numbers and booleans; nothing on any other text.
std::optional<std::map<std::string, JsonValue>> ParseFlatObject(std::string_view t,
                                                                std::string& error) {
    // The one read position, shared by the lambdas below.
    size_t i = 0;
    const auto skip = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n'))
            ++i;
    };
    // Expects the position on an opening quote and leaves it past the closing one; on failure the
    // output may already hold part of the text.
    const auto string = [&](std::string& out) {
        if (i >= t.size() || t[i] != '"')
            return false;
        for (++i; i < t.size() && t[i] != '"'; ++i) {
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // there and count as a control character.
            if (t[i] == '\\' || static_cast<unsigned char>(t[i]) < 0x20)
                return false; // no sidecar field needs an escape
            out += t[i];
        }
        if (i >= t.size())
            return false;
        ++i;
        return true;
    };
    std::map<std::string, JsonValue> fields;
    skip();
    if (i >= t.size() || t[i] != '{') {
        error = "not a JSON object";
        return std::nullopt;
    }
    ++i;
    skip();
    // An empty object needs its own branch, since the loop insists on a field name first. That
    // also rejects a comma right before the closing brace.
    if (i < t.size() && t[i] == '}') {
        ++i;
    } else {
        for (;;) {
            skip();
            std::string key;
            if (!string(key)) {
                error = "a field name is not a plain string";
                return std::nullopt;
            }
            skip();
            if (i >= t.size() || t[i] != ':') {
                error = "no ':' after \"" + key + "\"";
                return std::nullopt;
            }
            ++i;
            skip();
            JsonValue value;
            if (i < t.size() && t[i] == '"') {
                value.isString = true;
                if (!string(value.text)) {
                    error = "the value of \"" + key + "\" is not a plain string";
                    return std::nullopt;
                }
            } else {
                // A bare value runs to the next comma, brace or blank and is not checked here;
                // number and boolean in ParseSidecarJson judge it. A nested {"a":{"b":1}} yields
                // the text {"b":1 for a, and its last brace then fails as text after the object.
                while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ' ' &&
                       t[i] != '\r' && t[i] != '\n' && t[i] != '\t')
                    value.text += t[i++];
                if (value.text.empty()) {
                    error = "\"" + key + "\" has no value";
                    return std::nullopt;
                }
            }
            // A repeated name replaces the earlier value, so the last one counts.
            fields[key] = value;
            skip();
            if (i < t.size() && t[i] == ',') {
                ++i;
                continue;
            }
            if (i < t.size() && t[i] == '}') {
                ++i;
                break;
            }
            error = "no ',' or '}' after \"" + key + "\"";
            return std::nullopt;
        }
    }
    skip();
    if (i != t.size()) {
        error = "text after the object";
        return std::nullopt;
    }
    return fields;
}

const char* Bool(bool b) {
    return b ? "true" : "false";
}

} // namespace

// Splits at the first x, so "1024x512" gives 1024 and 512. The upper bound keeps both casts to 32
// bits from losing anything.
std::optional<PictureSize> ParsePictureSize(std::string_view text) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto w = ParseWholeNumber(text.substr(0, x), 1, INT32_MAX);
    const auto h = ParseWholeNumber(text.substr(x + 1), 1, INT32_MAX);
    if (!w || !h)
        return std::nullopt;
    return PictureSize{int32_t(*w), int32_t(*h)};
}

std::string PictureSizeText(const PictureSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::optional<ByteOrder> ParseByteOrder(std::string_view text) {
    if (text == "little")
        return ByteOrder::Little;
    if (text == "big")
        return ByteOrder::Big;
    return std::nullopt;
}

const char* ByteOrderName(ByteOrder order) {
    return order == ByteOrder::Big ? "big" : "little";
}

std::string SidecarJson(const HeightmapSidecar& s) {
    std::string out = "{\n";
    out += "  \"format\": \"" + s.format + "\",\n";
    out += "  \"width\": " + std::to_string(s.picture.width) + ",\n";
    out += "  \"height\": " + std::to_string(s.picture.height) + ",\n";
    out += "  \"mapWidth\": " + std::to_string(s.map.width) + ",\n";
    out += "  \"mapHeight\": " + std::to_string(s.map.height) + ",\n";
    // Left out when empty, which ParseSidecarJson accepts for this field alone.
    if (!s.range.empty())
        out += "  \"range\": \"" + s.range + "\",\n";
    out += std::string("  \"byteOrder\": \"") + ByteOrderName(s.byteOrder) + "\",\n";
    out += std::string("  \"flipX\": ") + Bool(s.layout.flipX) + ",\n";
    out += std::string("  \"flipY\": ") + Bool(s.layout.flipY) + ",\n";
    out += "  \"west\": " + std::to_string(s.west) + ",\n";
    out += "  \"north\": " + std::to_string(s.north) + "\n";
    out += "}\n";
    return out;
}

SidecarParse ParseSidecarJson(std::string_view text) {
    SidecarParse result;
    const auto fields = ParseFlatObject(text, result.error);
    if (!fields)
        return result;
    HeightmapSidecar s;
    // Finds a field of the wanted kind, or records why not and returns null. The pointer leads
    // into the parsed map, which lives until ParseSidecarJson returns.
    const auto field = [&](const char* name, bool isString) -> const std::string* {
        const auto it = fields->find(name);
        if (it == fields->end()) {
            if (result.error.empty())
                result.error = std::string("no \"") + name + "\"";
            return nullptr;
        }
        if (it->second.isString != isString) {
            if (result.error.empty())
                result.error = std::string("\"") + name + "\" is not a " +
                               (isString ? "string" : "number or boolean");
            return nullptr;
        }
        return &it->second.text;
    };
    // Gives 0 for a missing or bad number so that reading can go on; the recorded error keeps that
    // 0 from reaching a caller.
    const auto number = [&](const char* name, int64_t lo, int64_t hi) -> int64_t {
        const std::string* t = field(name, false);
        if (!t)
            return 0;
        const auto v = ParseWholeNumber(*t, lo, hi);
        if (!v && result.error.empty())
            result.error = std::string("\"") + name + "\" is not a whole number from " +
                           std::to_string(lo) + " to " + std::to_string(hi);
        return v.value_or(0);
    };
    const auto boolean = [&](const char* name) {
        const std::string* t = field(name, false);
        if (t && *t != "true" && *t != "false" && result.error.empty())
            result.error = std::string("\"") + name + "\" is not true or false";
        return t && *t == "true";
    };
    if (const std::string* f = field("format", true))
        s.format = *f;
    // Braced values are evaluated left to right, so a bad width is reported before a bad height.
    s.picture = {int32_t(number("width", 1, INT32_MAX)), int32_t(number("height", 1, INT32_MAX))};
    s.map = {int32_t(number("mapWidth", 1, INT32_MAX)),
             int32_t(number("mapHeight", 1, INT32_MAX))};
    // Asked for only when present, because field() records an absent name as an error.
    if (fields->count("range"))
        if (const std::string* r = field("range", true))
            s.range = *r;
    if (const std::string* b = field("byteOrder", true)) {
        const auto order = ParseByteOrder(*b);
        if (!order && result.error.empty())
            result.error = "\"byteOrder\" is not little or big";
        s.byteOrder = order.value_or(ByteOrder::Little);
    }
    s.layout.flipX = boolean("flipX");
    s.layout.flipY = boolean("flipY");
    s.west = number("west", INT32_MIN, INT32_MAX);
    s.north = number("north", INT32_MIN, INT32_MAX);
    // Compared only when no field failed, since failed numbers hold 0. A 1000x1000 map in a
    // 1024x1024 picture passes; a map 1025 wide does not.
    if (result.error.empty() &&
        (s.map.width > s.picture.width || s.map.height > s.picture.height))
        result.error = "the map is larger than the picture";
    if (result.error.empty())
        result.sidecar = s;
    return result;
}

} // namespace elev
