#pragma once
// The state of the study-plan report file, carried from one planning run to the next.
//
// Before the first print no file is open and only the base of the default file name is known.
// The first print opens a new file; from then on the state holds the file's name, the open file
// and whether the current planning run has already written its header into it. The file stays
// open until the program ends, so the state is shared by value: copies refer to the same file.
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

namespace vt {

class PrintFile {
public:
    // No file open yet: the base of the default file name.
    struct Unopened {
        std::string basename;
    };
    // The open report file.
    struct Open {
        std::string name;
        std::shared_ptr<std::ostream> file;
        bool headerWritten = false;
    };

    PrintFile() : state_(Unopened{}) {}
    static PrintFile unopened(std::string basename) { return PrintFile(Unopened{std::move(basename)}); }
    static PrintFile open(std::string name, std::shared_ptr<std::ostream> file, bool headerWritten) {
        return PrintFile(Open{std::move(name), std::move(file), headerWritten});
    }

    bool isOpen() const { return state_.index() == 1; }
    const Unopened& unopenedState() const { return std::get<0>(state_); }
    const Open& openState() const { return std::get<1>(state_); }

    // Two states are the same when both are unopened with the same base name, or both refer to
    // the same open file with the same name and header mark.
    bool operator==(const PrintFile& o) const {
        if (isOpen() != o.isOpen()) return false;
        if (!isOpen()) return unopenedState().basename == o.unopenedState().basename;
        const Open& a = openState();
        const Open& b = o.openState();
        return a.name == b.name && a.file == b.file && a.headerWritten == b.headerWritten;
    }

private:
    explicit PrintFile(std::variant<Unopened, Open> s) : state_(std::move(s)) {}
    std::variant<Unopened, Open> state_;
};

}  // namespace vt
