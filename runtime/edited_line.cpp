// The order of the keyboard line read: every key already typed, then one drawing, then the wait.
#include "runtime/edited_line.h"

#include "runtime/line_editor.h"

namespace {

void Show(EditDisplay& display, LineEditor& editor) {
  display.ShowEdit(editor.Line(), editor.Cursor(), editor.TakeBeeps());
}

}  // namespace

EditedLine ReadEditedLine(KeySource& keys, EditDisplay& display, const LineHistory& history) {
  display.BeginEdit();
  LineEditor editor(history);
  bool changed = false;
  while (editor.Outcome() == LineEditor::State::Editing) {
    Key key;
    if (keys.TakeKey(key, editor.Line())) {
      editor.Press(key);
      changed = true;
      continue;
    }
    if (changed || display.EditOutdated()) Show(display, editor);
    changed = false;
    keys.AwaitKeys(editor.Line());
  }
  if (changed) Show(display, editor);
  display.FinishEdit(editor.Line());
  return EditedLine{editor.Line(), editor.Outcome() == LineEditor::State::Broken};
}
