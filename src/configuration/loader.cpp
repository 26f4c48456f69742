#include "configuration/loader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "configuration/parser.h"
#include "core/failure.h"
#include "core/interrupt.h"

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
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IoFailure(fileName + ": open: " + std::strerror(errno));
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno == EINTR) {
            try {
                pollInterrupt();
            } catch (...) {
                ::close(fd);
                throw;
            }
        } else {
            const int err = errno;
            ::close(fd);
            throw IoFailure(fileName + ": read: " + std::strerror(err));
        }
    }
    ::close(fd);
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
