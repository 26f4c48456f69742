/*
 * Text form of a study term, and the order of term names within a sequence.
 */
#include "catalogue/params.h"

#include "catalogue/text.h"

namespace vt {

std::string showWhen(const When& w) { return "When " + showString(w.wsm) + " " + showInt(w.wyr, true); }

bool monot(const std::vector<std::string>& seq, const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (seq[i] == a) {
            // Starting at i makes a name no later than itself, provided it occurs.
            for (std::size_t j = i; j < seq.size(); ++j)
                if (seq[j] == b) return true;
            return false;
        }
        if (seq[i] == b) return false;
    }
    return false;
}

}  // namespace vt
