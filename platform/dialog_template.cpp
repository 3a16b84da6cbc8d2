// Dialog templates in memory, laid out byte for byte as Windows lays them
// out, so a library's widget code that walks or fills a template by hand
// keeps working.
#include "tarvix/dialog_template.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int Pad4(int n) { return (n + 3) & ~3; }

// Header: the record, then empty menu, class and title words.
constexpr int kHeaderSize = Pad4(int(sizeof(DLGTEMPLATE)) + 3 * int(sizeof(WORD)));
// Item: the record, 0xFFFF and the class ordinal, an empty title, and a
// zero creation-data count.
constexpr int kItemSize = Pad4(int(sizeof(DLGITEMTEMPLATE)) + 4 * int(sizeof(WORD)));

static_assert(sizeof(DLGTEMPLATE) == 18 && offsetof(DLGTEMPLATE, cdit) == 8 && offsetof(DLGTEMPLATE, x) == 10);
static_assert(sizeof(DLGITEMTEMPLATE) == 18 && offsetof(DLGITEMTEMPLATE, x) == 8 &&
              offsetof(DLGITEMTEMPLATE, id) == 16);
static_assert(kHeaderSize == 24 && kItemSize == 28);

// The most items a 16-bit count can hold.
constexpr int kMaxItems = 0xFFFF;

WORD* ItemWords(unsigned char* item) { return reinterpret_cast<WORD*>(item + sizeof(DLGITEMTEMPLATE)); }

}  // namespace

extern "C" {

int WIDGETHEIGHT = 11;
int EDITHEIGHT = 10;
int STATICHEIGHT = 8;

int Size_APDT(void) { return kHeaderSize; }
int Size_APDI(void) { return kItemSize; }

void* DialogTemplateNew(DWORD style, int item_count, int x, int y, int cx, int cy) {
  if (item_count < 0 || item_count > kMaxItems) return nullptr;
  // calloc zeroes every slot and aligns the items to 4 as Windows requires.
  auto* bytes = static_cast<unsigned char*>(std::calloc(1, size_t(kHeaderSize) + size_t(item_count) * kItemSize));
  if (!bytes) return nullptr;
  auto* header = reinterpret_cast<DLGTEMPLATE*>(bytes);
  header->style = style;
  header->cdit = WORD(item_count);
  header->x = short(x);
  header->y = short(y);
  header->cx = short(cx);
  header->cy = short(cy);
  return bytes;
}

void* NthWidget(void* dialog_template, int n) {
  if (!dialog_template || n < 0) return nullptr;
  auto* header = static_cast<DLGTEMPLATE*>(dialog_template);
  if (n >= header->cdit) return nullptr;
  return static_cast<unsigned char*>(dialog_template) + kHeaderSize + size_t(n) * kItemSize;
}

void DialogSetWidget(void* dialog_template, int item_index, int control_id, int class_ordinal, DWORD style, int x,
                     int y, int cx, int cy) {
  auto* bytes = static_cast<unsigned char*>(NthWidget(dialog_template, item_index));
  if (!bytes) return;
  auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(bytes);
  item->style = style | WS_CHILD | WS_VISIBLE;
  item->dwExtendedStyle = 0;
  item->x = short(x);
  item->y = short(y);
  item->cx = short(cx);
  item->cy = short(cy);
  item->id = WORD(control_id);
  WORD* words = ItemWords(bytes);
  words[0] = 0xFFFF;
  words[1] = WORD(class_ordinal);
  words[2] = 0;  // title
  words[3] = 0;  // creation data
}

void DialogTemplateDelete(void* dialog_template) { std::free(dialog_template); }

}  // extern "C"
