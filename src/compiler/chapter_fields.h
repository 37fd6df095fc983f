#pragma once
// The chapter fields both compile screens share: fields 3 to 11 are the printing and bookmark
// answers and the seven colours of a chapter.
#include "compiler/chapter_values.h"
#include "toolkit/forms.h"

namespace tw::compiler {

void BindChapterAnswersAndColours(toolkit::Form& form, ChapterValues& v);

}  // namespace tw::compiler
