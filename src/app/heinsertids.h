#ifndef QS_APP_HEINSERTIDS_H
#define QS_APP_HEINSERTIDS_H

// The command ids that the Insert menu and the formatting toolbar give the
// catalog's elements: each element of a group one id, then one id for the
// group itself, groups in catalog order from 1700. Both windows and the
// insert handler use this one numbering, so a tool and its menu item send
// the same command and a command finds its element by id.

#include "app/hecommandids.h"

#include <vector>

class heTagDb;
class heTagDef;

struct heInsertCommand
{
    int id;
    int group;       // index in the catalog's groups
    heTagDef* tag;   // null for the group's own id
};

// Every id in order; a catalog too large for the range loses its last
// entries rather than reaching the fixed commands.
std::vector<heInsertCommand> heGetInsertCommands(const heTagDb& db);

// The element whose command id this is; null for a group id, an id outside
// the range or one the catalog does not use.
heTagDef* heFindTagForCommand(const heTagDb& db, int id);

#endif
