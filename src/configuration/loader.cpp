#include "configuration/loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "configuration/parser.h"
#include "core/failure.h"

namespace vt {

namespace {

bool isScriptFile(const std::string& fileName) {
    if (fileName.empty()) return false;
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(fileName, ec);
    if (ec) return false;
    return std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

std::string readWhole(const std::string& fileName) {
    errno = 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        throw IoFailure(fileName + ": open: " + (errno ? std::strerror(errno) : "cannot open file"));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw IoFailure(fileName + ": read: " + (errno ? std::strerror(errno) : "read error"));
    }
    return text;
}

template <class Parse>
SchemaLoad load(const std::string& fileName, Parse parse) {
    if (!isScriptFile(fileName)) return {};
    const std::string text = normaliseLineEnds(readWhole(fileName));
    try {
        return {parse(text, 1, fileName), {}};
    } catch (const ScriptSyntaxError& e) {
        return {{}, e.what()};
    }
}

}  // namespace

std::string normaliseLineEnds(std::string text) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[out++] = text[i];
    }
    text.resize(out);
    return text;
}

SchemaLoad inschema(const std::string& fileName) { return load(fileName, schemaParse); }

SchemaLoad inPschema(const std::string& fileName) { return load(fileName, powerParse); }

}  // namespace vt
