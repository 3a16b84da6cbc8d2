/* Locked lists of untyped pointers. A list is its head node: `next` leads to
 * the first item's node and `data` holds the list's re-entrant lock. Every
 * node (heads, items, iterators) comes from one process-wide pool that
 * grows 32 nodes at a time and gives nothing back before LListShutdown.
 *
 * Adding, removing, popping, LListTop, LListGetIth, LListGetLength and
 * LListIterate take the list's lock; LListIterateFast and the iterators
 * take none: bracket a walk of a list that other threads change with
 * LListLock and LListUnlock. Lock order: a list's lock, then the pool's. */
#ifndef TARVIX_LLIST_H
#define TARVIX_LLIST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LList {
  struct LList* next;
  void* data;
} LList;

/* Nonzero to go on, 0 to stop at this item. */
typedef int (*LListCallback)(void* item, void* context);
typedef int (*LListFastCallback)(void* item);

/* The node pool: made at program start (or on the first use of a list),
 * destroyed at exit after every list, freeing every block. */
void LListStartup(void);
void LListShutdown(void);

/* None when the pool cannot grow (last error ERROR_FILE_NOT_FOUND). */
LList* LListNew(void);
/* 1 when freed; 0 for none, and 0 with ERROR_INVALID_FUNCTION while the
 * list still holds items (nothing is freed). */
int LListFree(LList* list);
int LListAddItemBottom(LList* list, void* item);
int LListAddItemTop(LList* list, void* item);
/* Removes the first node holding item; 0 for a null item or none found. */
int LListRemoveItem(LList* list, void* item);
void* LListTop(LList* list);
void* LListPopTop(LList* list);
void* LListGetIth(LList* list, uint32_t index);
uint32_t LListGetLength(LList* list);
/* Calls back on each item under the list's lock; the item it stopped at,
 * or none when all were visited. The callback must not wait for a thread
 * that needs the list. */
void* LListIterate(LList* list, LListCallback callback, void* context);
void* LListIterateFast(LList* list, LListFastCallback callback);
void LListLock(LList* list);
void LListUnlock(LList* list);

/* Iterators are pool nodes: `next` holds the list, `data` the current
 * item's node (none at the end). */
LList* LListIterNew(LList* list);
void* LListIterCurrent(LList* iterator);
void* LListIterNext(LList* iterator);
int LListIterAtEnd(LList* iterator);
void LListIterReset(LList* iterator);
void LListIterFree(LList* iterator);

#ifdef __cplusplus
}
#endif

#endif
