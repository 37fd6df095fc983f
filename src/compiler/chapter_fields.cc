/*
 * Ties a form's fields to one ChapterValues, with the foregrounds and the bold colour limited to 0
 * to 15 and the backgrounds to 0 to 7.
 */
#include "compiler/chapter_fields.h"

namespace tw::compiler {

void BindChapterAnswersAndColours(toolkit::Form& form, ChapterValues& v) {
  form.StringField(3, v.print, "!");
  form.StringField(4, v.bookmark, "!");
  form.ByteField(5, v.text_fg, "##", 0, 15);
  form.ByteField(6, v.text_bg, "#", 0, 7);
  form.ByteField(7, v.bold, "##", 0, 15);
  form.ByteField(8, v.hyper_fg, "##", 0, 15);
  form.ByteField(9, v.hyper_bg, "#", 0, 7);
  form.ByteField(10, v.info_fg, "##", 0, 15);
  form.ByteField(11, v.info_bg, "#", 0, 7);
}

}  // namespace tw::compiler
