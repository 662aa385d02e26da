// The page's editor of the shader file: GLSL highlighting, line numbers, the file's
// #beginglsl ... #endglsl blocks folded at their first line, search (Ctrl-F), and the faults of
// the last build marked at their line and column. Bundled by esbuild into the page's
// editor.js, which sets window.PhongEditor; the page (page.html) is its only caller.

import {EditorState} from '@codemirror/state';
import {
  EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter,
  drawSelection, highlightSpecialChars,
} from '@codemirror/view';
import {
  StreamLanguage, foldGutter, foldKeymap, foldService, syntaxHighlighting,
  defaultHighlightStyle, bracketMatching, indentUnit,
} from '@codemirror/language';
import {defaultKeymap, history, historyKeymap, indentWithTab} from '@codemirror/commands';
import {search, searchKeymap, highlightSelectionMatches} from '@codemirror/search';
import {forEachDiagnostic, lintGutter, setDiagnostics} from '@codemirror/lint';
import {shader} from '@codemirror/legacy-modes/mode/clike';
import {oneDark} from '@codemirror/theme-one-dark';

// A block of the shader file folds from the end of its #beginglsl line to the end of the line
// before its #endglsl; a block without its end does not fold.
const blockFolding = foldService.of((state, lineStart) => {
  const first = state.doc.lineAt(lineStart);
  if (!/^\s*#beginglsl\b/.test(first.text)) return null;
  for (let number = first.number + 1; number <= state.doc.lines; ++number) {
    const line = state.doc.line(number);
    if (/^\s*#endglsl\b/.test(line.text)) {
      return number > first.number + 1 ? {from: first.to, to: line.from - 1} : null;
    }
    if (/^\s*#beginglsl\b/.test(line.text)) return null;
  }
  return null;
});

// The marks of faults at a file line and column (both from 1; 0 when the fault names none): a
// fault with a column marks the word that starts there, or its character; one without marks
// its whole line; one without a line marks the first line, unless it only follows from another
// fault (a program that cannot be linked since its shader was not built). Lines past the end
// mark the last. A fault found again at the same place (the same block compiled in both
// programs) is marked once.
export function diagnosticsOf(doc, faults) {
  const seen = new Set();
  return faults.filter((fault) => {
    const key = `${fault.line}:${fault.column}:${fault.text}`;
    if (seen.has(key) || (fault.line === 0 && fault.consequence)) return false;
    seen.add(key);
    return true;
  }).map((fault) => {
    const line = doc.line(Math.min(Math.max(fault.line, 1), doc.lines));
    let from = line.from;
    let to = line.to;
    if (fault.line > 0 && fault.column > 0) {
      const at = Math.min(fault.column - 1, line.length);
      const word = /^[A-Za-z_0-9]+/.exec(line.text.slice(at));
      from = line.from + at;
      to = Math.min(line.to, from + (word ? word[0].length : 1));
    }
    return {from, to, severity: fault.consequence ? 'warning' : 'error', message: fault.text,
            source: 'Lumora.glsl:' + line.number};
  });
}

// An editor in `parent` holding `text`; `onEdit()` is called after each change of it (the text
// is made into one string only when the caller asks for it: a key costs no copy of the file).
function create(parent, text, onEdit) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(), foldGutter(), lintGutter(), highlightActiveLineGutter(),
        highlightSpecialChars(), history(), drawSelection(), bracketMatching(),
        highlightActiveLine(), highlightSelectionMatches(), search({top: true}),
        StreamLanguage.define(shader), syntaxHighlighting(defaultHighlightStyle, {fallback: true}),
        blockFolding, indentUnit.of('    '), EditorState.tabSize.of(4), oneDark,
        keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, ...foldKeymap,
                   indentWithTab]),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onEdit();
        }),
      ],
    }),
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    // Replaces the whole text, as an edit (onEdit is called).
    setText(value) {
      view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: value}});
    },
    // Marks the faults of the last build; an empty list clears the marks.
    showFaults(faults) {
      view.dispatch(setDiagnostics(view.state, diagnosticsOf(view.state.doc, faults)));
    },
    // The marks shown: their line and column (from 1), severity and message.
    marks() {
      const marks = [];
      forEachDiagnostic(view.state, (mark, from) => {
        const line = view.state.doc.lineAt(from);
        marks.push({line: line.number, column: from - line.from + 1, severity: mark.severity,
                    message: mark.message});
      });
      return marks;
    },
    // Puts the cursor at the end of a line (from 1), shown, with the focus in the editor.
    goToLineEnd(number) {
      const line = view.state.doc.line(Math.min(Math.max(number, 1), view.state.doc.lines));
      view.dispatch({selection: {anchor: line.to}, scrollIntoView: true});
      view.focus();
    },
    contains: (node) => view.dom.contains(node),
    focus: () => view.focus(),
  };
}

window.PhongEditor = {create};
