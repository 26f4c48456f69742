#pragma once
// Inheritance of configurations: a configuration merged with the effective content of its chain
// of superschemas, with the program's own set limits merged in at the root of the chain.
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "configuration/listops.h"
#include "core/failable.h"

namespace vt {

// The effective configuration of `schema`; its superschema is sought among `candidates` (the
// first of that name), and the superschema's own chain among the candidates after it.
Failable<SchemaDef> schinhs(const HP& hp, const SchemaDef& schema, const std::vector<SchemaDef>& candidates);

// The effective configuration of a configuration without a superschema: its own set limits
// merged into the parameters' set limits. A configuration with a superschema stops the run.
Failable<SchemaDef> schbase(const HP& hp, const SchemaDef& schema);

// Every configuration of the list resolved against the configurations that follow it; the
// failure nearest to the end of the list is the one reported.
Failable<std::vector<SchemaDef>> schinhall(const HP& hp, const std::vector<SchemaDef>& schemas);

// Prescribed study: the own periods merged into the superschema's, period by period.
std::vector<std::vector<SchName>> crsinhs(const std::vector<std::vector<SchName>>& own,
                                          const std::vector<std::vector<SchName>>& parent);
std::vector<SchName> crsinh(const std::vector<SchName>& own, const std::vector<SchName>& parent);

// Blocks: an own block replaces the superschema's block for the same set (never with less credit,
// the basis lists joined) or is added after them. `name` and `parent` name the configuration and
// its superschema in the refusal.
Failable<std::vector<SchemaBlock>> blkinhs(const std::string& name, const std::string& parent,
                                           const std::vector<SchemaBlock>& own,
                                           const std::vector<SchemaBlock>& inherited);

}  // namespace vt
