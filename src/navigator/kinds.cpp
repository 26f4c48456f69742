/*
 * Maps each node kind to the functions dpx runs for its display, commands and lead-in.
 */
#include "navigator/nodes.h"

namespace vt {

const KindOps& kindOps(NodeKind k) {
    // Rows must follow the order of NodeKind, whose value is the index: Bad is 3, the fourth row.
    static const KindOps table[] = {
        {termDisplay, termCommand, ehNoCommand, standardLeadIn},
        {finalDisplay, finalCommand, finalNoCommand, standardLeadIn},
        {endDisplay, endCommand, ehNoCommand, endLeadIn},
        {badDisplay, badCommand, ehNoCommand, badLeadIn},
        {suspendedDisplay, suspendedCommand, ehNoCommand, standardLeadIn},
    };
    return table[static_cast<int>(k)];
}

}  // namespace vt
