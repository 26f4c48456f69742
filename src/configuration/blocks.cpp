/*
 * Turns a configuration's credit block into a BlockC course, with its set test and merged
 * incompatibilities left suspended.
 */
#include "configuration/blocks.h"

namespace vt {

Course mkblockc(const Symtree& table, const SchemaBlock& block) {
    Courses basis;
    basis.reserve(block.blkbasis.size());
    for (const std::string& n : block.blkbasis) basis.push_back(lkustc(n, table));
    std::string set = block.blkname;
    Lazy<CourseSet> setof([set, table]() { return lkustp(set, table); });
    // The lambda owns a copy of basis, so moving basis into BlockC below doesn't empty it.
    Lazy<Courses> incsOf([basis]() {
        Courses all;
        for (const Course& c : basis) {
            const Courses& cs = incs(c);
            all.insert(all.end(), cs.begin(), cs.end());
        }
        return nubCourses(all);
    });
    return BlockC(block.blkname, block.blkname, std::move(setof), block.blkcredit, std::move(basis), std::move(incsOf));
}

}  // namespace vt
