// The in-memory template: Windows' byte layout, the sizes and item
// addresses libraries compute with, and our reader of it.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog_fixture.h"
#include "platform/dialog_template_reader.h"
#include "tarvix/native.h"

namespace tvx::test {
namespace {

// Reads a 16-bit word at any byte offset through memcpy, so fields past the fixed records can be
// checked without an aligned, typed pointer.
WORD WordAt(const void* base, size_t offset) {
  WORD w;
  std::memcpy(&w, static_cast<const unsigned char*>(base) + offset, sizeof w);
  return w;
}

// The 18-byte item record plus four words is 26 bytes, padded to 28 so each following item starts
// on a four-byte boundary.
TEST(DialogTemplate, SizesAreTheWindowsRecordsPaddedToFour) {
  EXPECT_EQ(Size_APDT(), 24);  // 18 + menu, class, title words
  EXPECT_EQ(Size_APDI(), 28);  // 18 + 0xFFFF, ordinal, title, creation data
}

TEST(DialogTemplate, HeaderHoldsStyleCountAndRectangleWithEmptyStrings) {
  TemplatePtr t(DialogTemplateNew(0x90C00004u, 3, 6, 35, 212, 99));
  ASSERT_TRUE(t);
  auto* h = static_cast<const DLGTEMPLATE*>(t.get());
  EXPECT_EQ(h->style, 0x90C00004u);
  EXPECT_EQ(h->dwExtendedStyle, 0u);
  EXPECT_EQ(h->cdit, 3);
  EXPECT_EQ(h->x, 6);
  EXPECT_EQ(h->y, 35);
  EXPECT_EQ(h->cx, 212);
  EXPECT_EQ(h->cy, 99);
  for (size_t off : {18u, 20u, 22u}) EXPECT_EQ(WordAt(t.get(), off), 0) << off;  // menu, class, title
  // Every slot starts zeroed.
  for (int n = 0; n < 3; ++n) {
    // Slots are zeroed across the whole padded size, so an item never set still reads as style 0
    // with empty class, title and creation data.
    auto* item = static_cast<const unsigned char*>(NthWidget(t.get(), n));
    for (int k = 0; k < Size_APDI(); ++k) ASSERT_EQ(item[k], 0) << "item " << n << " byte " << k;
  }
}

TEST(DialogTemplate, NthWidgetStepsByThePaddedItemSizeAndStopsAtTheCount) {
  TemplatePtr t(DialogTemplateNew(0, 4, 0, 0, 10, 10));
  auto* base = static_cast<unsigned char*>(t.get());
  // Item n sits at base + 24 + 28·n, so for n = 3 that is base + 108; the count word is the bound,
  // so n = 4 gives null, as do a negative index and a null template.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(NthWidget(t.get(), n), base + Size_APDT() + n * Size_APDI()) << n;
  EXPECT_EQ(NthWidget(t.get(), 4), nullptr);
  EXPECT_EQ(NthWidget(t.get(), -1), nullptr);
  EXPECT_EQ(NthWidget(nullptr, 0), nullptr);
  // 24 + 28 = 52 is a multiple of four, so item 1 is aligned whenever the block is.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(NthWidget(t.get(), 1)) % 4, 0u);
}

TEST(DialogTemplate, SetWidgetWritesTheItemInTheOrdinalForm) {
  TemplatePtr t(DialogTemplateNew(0, 2, 0, 0, 100, 100));
  // The builder ORs WS_CHILD and WS_VISIBLE into the given style and stores the class as the
  // 0xFFFF marker followed by the ordinal, at offsets 18 and 20 of the item.
  DialogSetWidget(t.get(), 1, 512, DLG_EDIT, ES_AUTOHSCROLL | WS_BORDER, 12, 34, 56, 10);
  auto* item = static_cast<const DLGITEMTEMPLATE*>(NthWidget(t.get(), 1));
  EXPECT_EQ(item->style, DWORD(ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(item->dwExtendedStyle, 0u);
  EXPECT_EQ(item->x, 12);
  EXPECT_EQ(item->y, 34);
  EXPECT_EQ(item->cx, 56);
  EXPECT_EQ(item->cy, 10);
  EXPECT_EQ(item->id, 512);
  EXPECT_EQ(WordAt(item, 18), 0xFFFF);
  EXPECT_EQ(WordAt(item, 20), DLG_EDIT);
  EXPECT_EQ(WordAt(item, 22), 0);  // title
  EXPECT_EQ(WordAt(item, 24), 0);  // creation data
  // The other slot is left alone.
  EXPECT_EQ(static_cast<const DLGITEMTEMPLATE*>(NthWidget(t.get(), 0))->style, 0u);
}

TEST(DialogTemplate, BadArgumentsAreRefusedOrIgnored) {
  // A negative count is refused like one too large. A zero count still yields a template whose
  // slots NthWidget never reaches, so a write to it, a null template and deleting null all leave
  // nothing written.
  EXPECT_EQ(DialogTemplateNew(0, -1, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(DialogTemplateNew(0, 0x10000, 0, 0, 1, 1), nullptr);  // more than the count word holds
  TemplatePtr empty(DialogTemplateNew(0, 0, 0, 0, 1, 1));
  EXPECT_TRUE(empty);
  EXPECT_EQ(NthWidget(empty.get(), 0), nullptr);
  DialogSetWidget(empty.get(), 0, 1, DLG_BUTTON, 0, 0, 0, 1, 1);  // outside: nothing written
  DialogSetWidget(nullptr, 0, 1, DLG_BUTTON, 0, 0, 0, 1, 1);
  DialogTemplateDelete(nullptr);
}

TEST(DialogTemplate, StandardMetricsBeforeAnyRecomputation) {
  // These dialog-unit heights are asserted as they stand at start; anything that recomputes them
  // earlier in the same process changes what this test sees.
  EXPECT_EQ(WIDGETHEIGHT, 11);
  EXPECT_EQ(EDITHEIGHT, 10);
  EXPECT_EQ(STATICHEIGHT, 8);
}

// Libraries bind the template functions by name from the host's table.
TEST(DialogTemplate, FunctionsAreInTheHostsExportTable) {
  struct Case {
    const char* name;
    TvxAnyFn address;
  };
  const Case cases[] = {
      {"DialogTemplateNew", reinterpret_cast<TvxAnyFn>(&DialogTemplateNew)},
      {"DialogSetWidget", reinterpret_cast<TvxAnyFn>(&DialogSetWidget)},
      {"DialogTemplateDelete", reinterpret_cast<TvxAnyFn>(&DialogTemplateDelete)},
      {"NthWidget", reinterpret_cast<TvxAnyFn>(&NthWidget)},
      {"Size_APDT", reinterpret_cast<TvxAnyFn>(&Size_APDT)},
      {"Size_APDI", reinterpret_cast<TvxAnyFn>(&Size_APDI)},
  };
  // Each name must resolve through TvxHostExport to exactly the address this binary links, so a
  // library binding by name reaches the same function.
  for (const Case& c : cases) EXPECT_EQ(TvxHostExport(c.name), c.address) << c.name;
}

TEST(DialogTemplateReader, ReadsWhatTheBuilderWrote) {
  TemplatePtr t = FormTemplate();
  // FormTemplate's dialog sits at x 6, y 35 with height 120, so the reader's rectangle has bottom
  // = y + cy; item 1's right edge is likewise its x 48 plus cx 80.
  auto d = plat::ReadDialogTemplate(t.get());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->items.size(), 10u);
  EXPECT_EQ(d->units.left, 6);
  EXPECT_EQ(d->units.bottom, 35 + 120);
  EXPECT_EQ(d->items[1].class_ordinal, DLG_EDIT);
  EXPECT_EQ(d->items[1].id, kNameEdit);
  EXPECT_EQ(d->items[1].units.right, 48 + 80);
  EXPECT_EQ(d->items[1].creation_data, nullptr);
  EXPECT_TRUE(d->title.empty());
}

// A template as a resource compiler lays it out: a font, a title, a named
// class and an item with creation data.
TEST(DialogTemplateReader, ReadsTheGeneralForm) {
  // Four-byte alignment of the buffer makes the padding below line up the item as the reader
  // expects.
  alignas(4) unsigned char bytes[256] = {};
  unsigned char* p = bytes;
  auto put_word = [&](WORD w) {
    std::memcpy(p, &w, 2);
    p += 2;
  };
  auto put_string = [&](const char* s) {
    for (; *s; ++s) put_word(WORD(static_cast<unsigned char>(*s)));
    put_word(0);
  };
  // DS_SETFONT makes the reader expect a point size and face name after the title; the header
  // declares one item at x 1, y 2, size 30 by 40.
  DLGTEMPLATE h{DWORD(WS_POPUP | DS_SETFONT), 0, 1, 1, 2, 30, 40};
  std::memcpy(p, &h, sizeof h);
  p += sizeof h;
  put_word(0);            // no menu
  put_word(0);            // the dialog class
  put_string("Caption");  // title
  put_word(8);            // font size
  put_string("Sans");
  while ((p - bytes) % 4) ++p;
  // The padding loop leaves the zero bytes from the initializer, so the item begins at the next
  // four-byte boundary.
  DLGITEMTEMPLATE item{DWORD(WS_CHILD | WS_VISIBLE), 0, 3, 4, 5, 6, 77};
  std::memcpy(p, &item, sizeof item);
  p += sizeof item;
  // A class given as a string rather than 0xFFFF plus ordinal, so the reader reports the name and
  // an ordinal of 0.
  put_string("Edit");
  put_word(0xFFFF);  // title as a resource ordinal
  put_word(5);
  put_word(4);  // creation data: its size word and one more
  put_word(0xABCD);
  auto d = plat::ReadDialogTemplate(bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Caption");
  ASSERT_EQ(d->items.size(), 1u);
  EXPECT_EQ(d->items[0].class_name, "Edit");
  EXPECT_EQ(d->items[0].class_ordinal, 0);
  EXPECT_EQ(d->items[0].id, 77);
  ASSERT_NE(d->items[0].creation_data, nullptr);
  // creation_data points at the size word, so the payload word 0xABCD is read two bytes past it.
  EXPECT_EQ(WordAt(d->items[0].creation_data, 2), 0xABCD);
}

TEST(DialogTemplateReader, RefusesTheExtendedFormAndNull) {
  alignas(4) unsigned char bytes[64] = {};
  // The reader declines the extended layout instead of parsing its different field order, and
  // returns nothing for null as well.
  WORD head[2] = {1, 0xFFFF};  // dlgVer 1, signature 0xFFFF
  std::memcpy(bytes, head, sizeof head);
  EXPECT_FALSE(plat::ReadDialogTemplate(bytes));
  EXPECT_FALSE(plat::ReadDialogTemplate(nullptr));
}

}  // namespace
}  // namespace tvx::test
