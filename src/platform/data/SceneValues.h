// Scene data, internal to the loader: the JSON document type and the readers
// that turn one JSON value into one engine value (an empty string means success,
// else what is wrong), shared by the compiler (SceneCompiler.cpp).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/SceneData.h"

namespace es::platform::values {

// File order matters to people reading the messages (and to fields set in order).
using Json = nlohmann::ordered_json;

/// Text copied from a file into a message: printable ASCII only, so that a hostile
/// file cannot put control codes or broken characters on the maintainer's terminal.
std::string Printable(std::string_view s, size_t max = 60);
/// A value as it stands in the file, printable and cut short.
std::string Show(const Json& v);
std::string Quoted(std::string_view s);
/// "expected <what>, got <the value>".
std::string Expected(std::string_view what, const Json& v);

std::string ReadBool(const Json& v, bool& out);
/// A finite number within float range.
std::string ReadFloat(const Json& v, float& out);
/// A whole number within int range (2.0 counts, 2.5 does not).
std::string ReadInt(const Json& v, int& out);
std::string ReadString(const Json& v, std::string& out);
/// [x, y] or [x, y, z]; a missing z is `defaultZ`.
std::string ReadVec(const Json& v, Vec3& out, float defaultZ);
/// [r, g, b(, a)] from 0 to 1, or "#rrggbb(aa)".
std::string ReadColor(const Json& v, Color& out);
/// {"<key>": "text"} or null (none). Used for object and template references.
std::string ReadRef(const Json& v, const char* key, std::optional<std::string>& out);
/// A value passed to an operation: none, a boolean, a number or a string.
std::string ReadOpArg(const Json& v, OpArg& out);

/// Parses `text` into `doc`; on failure says why and where (line and column).
std::string ParseJson(std::string_view text, Json& doc);
/// Letters, digits, space and "_-().": what object and template names are made of.
bool IsNameChar(char c);

}  // namespace es::platform::values
