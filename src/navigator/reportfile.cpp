/*
 * Hands out the report stream a print writes to, and puts a header in it where one is due. A print
 * state that is open and already headed passes through unchanged, so a further print adds no
 * header.
 */
#include "navigator/reportfile.h"

#include "platform/clock.h"
#include "platform/files.h"

namespace vt {

namespace {
const char* const kRule = "==========================================";
}

void writeFileHeader(std::ostream& file, const std::string& name, const std::string& cfgtext) {
    file << "Saving study plan reports to: " << name << "\n";
    file << zonedLocalTime() << "\n";
    file << "\n" << kRule << "\n" << cfgtext << "\n";
    file.flush();
}

void writeSectionHeader(std::ostream& file, const std::string& cfgtext) {
    file << kRule << "\n" << cfgtext << "\n";
    file.flush();
}

PrintFile gethandle(const std::string& cfgtext, const PrintFile& pfile, std::ostream& out, Input& in) {
    if (pfile.isOpen()) {
        const PrintFile::Open& o = pfile.openState();
        if (o.headerWritten) return pfile;
        writeSectionHeader(*o.file, cfgtext);
        return PrintFile::open(o.name, o.file, true);
    }
    NewFile f = askNewFile("replace default study plan report file name (", pfile.unopenedState().basename + ".txt",
                           out, in);
    // The headed state is built only after the header has been written, so an exception on the way
    // leaves the caller holding its old state.
    writeFileHeader(*f.stream, f.name, cfgtext);
    return PrintFile::open(f.name, f.stream, true);
}

}  // namespace vt
