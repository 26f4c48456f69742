#pragma once
// Preparing one planning run from the chosen configuration: the values the planning run is
// called with, built from the pass's parameters record and the configuration alone. Nothing here
// reads input or writes output; a failing look-up stops the run with the look-up's own text
// (the configuration checks refuse every configuration that could cause one).
#include <string>

#include "catalogue/params.h"
#include "catalogue/printfile.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"
#include "configuration/blocks.h"
#include "planner/run.h"

namespace vt {

// The configuration's limit as a set limit of the parameters (no maximum: kNoUpperLimit).
SetLimit mksetlim(const Symtree& table, const SchemaTotal& total);

// The planning run's parameters record: the pass's record with the configuration's set limits
// merged in (each replaces the record's limit of its set where it stands, the rest are added)
// and with the priorities made of the record's priorities, then its must-have courses, then the
// configuration's priorities, each course and each set kept at its first place only.
HP planrunHP(const Symtree& table, const HP& passHP, const SchemaDef& schema);

// All inputs of the planning run for the configuration: the parameters record above, the prior
// courses and the block records resolved, the configuration's other elements as it holds them.
PlanRunInputs planrunInputs(const Symtree& table, OptionSet opts, const HP& passHP, When start, PrintFile printFile,
                            const SchemaDef& schema, std::string reportText);

}  // namespace vt
