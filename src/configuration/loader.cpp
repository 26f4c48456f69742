#include "configuration/loader.h"

#include "configuration/parser.h"
#include "platform/files.h"

namespace vt {

namespace {

// The file's bytes as the lexer asks for them, each carriage return directly followed by a line
// feed given as one newline (a carriage return on its own stays).
class TextReader {
public:
    explicit TextReader(InputFile& file) : file_(file) {}

    std::size_t operator()(char* buf, std::size_t cap) {
        for (;;) {
            std::size_t n = 0;
            if (heldCr_) {  // read last time, its partner still unknown
                buf[n++] = '\r';
                heldCr_ = false;
            }
            const std::size_t got = file_.read(buf + n, cap - n);
            if (got == 0) return n;  // the end: a carriage return held back is a character
            n += got;
            std::size_t out = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (buf[i] == '\r' && i + 1 < n && buf[i + 1] == '\n') continue;
                buf[out++] = buf[i];
            }
            if (buf[out - 1] == '\r') {  // a line feed may come with the next read
                heldCr_ = true;
                --out;
            }
            if (out > 0) return out;
        }
    }

private:
    InputFile& file_;
    bool heldCr_ = false;
};

template <class Parse>
SchemaLoad load(const std::string& fileName, Parse parse) {
    if (!fileExists(fileName)) return {};
    InputFile file(fileName);
    try {
        return {parse(ScriptSource(TextReader(file)), 1, fileName), {}};
    } catch (const ScriptSyntaxError& e) {
        return {{}, e.what()};
    }
}

}  // namespace

SchemaLoad inschema(const std::string& fileName) { return load(fileName, schemaParse); }

SchemaLoad inPschema(const std::string& fileName) { return load(fileName, powerParse); }

}  // namespace vt
