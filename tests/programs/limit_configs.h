#pragma once
// Configurations over the built-in degree program around its set credit limits, named by what
// they try: those no plan can meet, each of one kind of impossibility the credit rules can prove,
// and feasible ones whose limits are just met. Shared by the tests and the benchmarks.
namespace vt::presets {

inline constexpr const char* kLimitScript =
    // a set minimum above the rule's maximum of the same set
    "#schema nonBC14 #extends mathsB #totalfrom nonBCompSc #atleast 14\n"
    // a set maximum below the rule's minimum of the same set (twice), a set left out whose minimum
    // the rule needs
    "#schema essence0 #extends mathsB #totalfrom \"B essence\" #atmost 0\n"
    "#schema partBmax4 #extends mathsB #totalfrom partB #atmost 4\n"
    "#schema nopartB #extends mathsB #nowhere partB\n"
    "#schema nopartC #extends mathsBC #nowhere partC\n"
    // minima that together exceed the total the rule fixes
    "#schema limitsclash #extends mathsB #totalfrom partB #atleast 8 #totalfrom partC #atleast 18\n"
    "#schema partCD #extends mathsBC #totalfrom partC #atleast 12 #totalfrom partD #atleast 12\n"
    "#schema electives14 #extends mathsBC #totalfrom electives #atleast 14\n"
    // a minimum just above another limit's maximum over a wider set
    "#schema partDmin #extends CS #totalfrom partD #atleast 13 #totalfrom electives #atmost 12\n"
    // a minimum exactly at a maximum that a second minimum draws on as well
    "#schema partDfree #extends mathsBC #totalfrom partD #atleast 12 #totalfrom nonBCompSc #atleast 2\n"
    // a required course counted once: minima the credit could meet only with it counted twice
    "#schema calv19 #extends mathsBonly #totalfrom CALV #atleast 19\n"
    "#schema level3p23 #extends mathsBonly #totalfrom \"level 3+\" #atleast 23\n"
    "#schema nonBC11calv15 #extends CS #totalfrom nonBCompSc #atleast 11 #totalfrom CALV #atleast 15\n"
    "#schema level1p17 #extends mathsBC #totalfrom nonBCompSc #atmost 0 #totalfrom \"level 1\" #atleast 17 "
    "#totalfrom \"level 3+\" #atleast 22\n"
    "#schema level1cdat #extends mathsBonly #totalfrom \"level 1\" #atmost 9 #totalfrom CDAT #atleast 5\n"
    // a range that is empty, or that no sum of the set's credits hits
    "#schema calvEmpty #extends mathsB #totalfrom CALV #atleast 17 #atmost 15\n"
    "#schema essence3 #extends mathsBC #totalfrom \"B essence\" #atleast 3 #atmost 3\n"
    "#schema partB7 #extends mathsBC #totalfrom partB #atleast 7 #atmost 7\n"
    "#schema partD11 #extends mathsB #totalfrom partD #atleast 11 #atmost 11\n"
    // feasible, limits just met
    "#schema tightBC12 #extends mathsB #totalfrom nonBCompSc #atmost 12 #totalfrom partB #atleast 6\n"
    "#schema tightEssence #extends mathsB #totalfrom \"B essence\" #atmost 2\n"
    "#schema tightElectives #extends mathsBC #totalfrom electives #atleast 12\n"
    "#schema tightPartD #extends CS #totalfrom partD #atleast 12 #totalfrom electives #atmost 12\n"
    "#schema tightFull #extends mathsBC #totalfrom partC #atleast 18\n"
    "#schema tightCalv #extends mathsBonly #totalfrom CALV #atleast 18\n"
    "#schema tightLevel3p #extends mathsBonly #totalfrom \"level 3+\" #atleast 22\n"
    "#schema tightPartD10 #extends mathsB #totalfrom partD #atleast 10 #atmost 10\n";

}  // namespace vt::presets
