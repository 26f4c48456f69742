#pragma once
// The configuration report: the text that describes one study-plan configuration.
//
// The report is written as it is produced: each section does its look-ups only when the writer
// reaches it, so a failing look-up stops the run with everything before it already written.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"
#include "configuration/obtain.h"

namespace vt {

// The whole report: heading, superschema (power-user mode), itemised prior study, block credit,
// prior-study total and credit by set, prescribed study, set limits (power-user or
// information-only mode), and the required, excluded and (power-user mode) prioritised lists.
void dschema(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table, const SchemaDef& schema,
             const std::optional<std::string>& defname);

// The report of an obtained configuration.
void writeSchemaReport(std::ostream& out, const SchemaReport& report);
// The same as a writer to hand on; nothing is computed until it is called.
std::function<void(std::ostream&)> schemaReportWriter(SchemaReport report);

// ---- sections, in report order ----------------------------------------------------------------
void dshead(std::ostream& out, const SchemaDef& schema);
void dsextends(std::ostream& out, const OptionSet& opts, const SchemaDef& schema);
void dsprior(std::ostream& out, const HP& hp, const Symtree& table, const std::vector<std::string>& priors);
void dsblock(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table,
             const std::vector<SchemaBlock>& blocks);
void dschpriortotal(std::ostream& out, const HP& hp, const Symtree& table, const std::vector<std::string>& priors,
                    const std::vector<SchemaBlock>& blocks);
void dschpriorsets(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table,
                   const std::vector<std::string>& priors, const std::vector<SchemaBlock>& blocks);
void dschcourses(std::ostream& out, const std::vector<std::vector<SchName>>& courses);
void dschtotals(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table,
                const std::vector<SchemaTotal>& totals);
// One set's line (beginning with a newline); false when the set gets no line.
bool dschtotal(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table, const SchemaTotal& total);
void dschlists(std::ostream& out, const OptionSet& opts, const Symtree& table, const std::vector<std::string>& somewhere,
               const std::vector<SchName>& nowhere, const std::vector<SchName>& priority);
void dschsomewhere(std::ostream& out, const std::vector<std::string>& somewhere);
void dschnowhere(std::ostream& out, const OptionSet& opts, const Symtree& table, const std::vector<SchName>& nowhere);
void dschpriority(std::ostream& out, const OptionSet& opts, const Symtree& table, const std::vector<SchName>& priority);

// The item text of one excluded or prioritised element: "<p>" for a pattern, "[n]" for a course,
// the name for a set (none for a hidden set outside power-user mode).
std::optional<std::string> schnametext(const OptionSet& opts, const Symtree& table, const SchName& element);
std::vector<std::string> schnametexts(const OptionSet& opts, const Symtree& table, const std::vector<SchName>& elements);

}  // namespace vt
