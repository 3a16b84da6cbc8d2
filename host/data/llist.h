// The list operations that take nodes from a pool, on a given pool; the C
// interface (tarvix/llist.h) runs them on the process's pool.
#pragma once
#include "host/data/node_pool.h"

namespace tvx::data {

LList* ListNew(NodePool& pool);
int ListFree(NodePool& pool, LList* list);
int ListAdd(NodePool& pool, LList* list, void* item, bool at_top);
int ListRemove(NodePool& pool, LList* list, void* item);
void* ListPopTop(NodePool& pool, LList* list);
LList* ListIterNew(NodePool& pool, LList* list);
void ListIterFree(NodePool& pool, LList* iterator);

}  // namespace tvx::data
