/*
 * Walks the groups in order and, for each, the whole tag list, numbering as it goes. The lookup
 * rebuilds this list on every call, so an id finds the same element only while the catalog's
 * groups and tags keep their order.
 */
#include "app/heinsertids.h"

#include "pages/tagdb.h"

std::vector<heInsertCommand> heGetInsertCommands(const heTagDb& db)
{
    std::vector<heInsertCommand> commands;
    int id = heID_INSERT_FIRST;
    const wxArrayString& groups = db.GetGroups();
    for (size_t i = 0; i < groups.GetCount(); i++)
    {
        for (heTagDefList::compatibility_iterator node = db.GetTags().GetFirst(); node;
             node = node->GetNext())
        {
            heTagDef* tag = node->GetData();
            if (tag->GetGroup() != groups[i])
                continue;
            if (id > heID_INSERT_LAST)
                return commands;
            commands.push_back({id++, int(i), tag});
        }
        if (id > heID_INSERT_LAST)
            return commands;
        // A first group with two tags gives them 1700 and 1701, then takes 1702 itself.
        commands.push_back({id++, int(i), nullptr});
    }
    return commands;
}

heTagDef* heFindTagForCommand(const heTagDb& db, int id)
{
    if (id < heID_INSERT_FIRST || id > heID_INSERT_LAST)
        return nullptr;
    for (const heInsertCommand& command : heGetInsertCommands(db))
        if (command.id == id)
            return command.tag;
    return nullptr;
}
