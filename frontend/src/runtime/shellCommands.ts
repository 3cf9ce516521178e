// The desktop shell's own commands that the page uses: file dialogs, writing
// the file the user just chose, and opening a folder with the system. Only
// called in desktop mode; the shell refuses every other plugin command.
import { invokeCommand } from './bridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** Where a dialog starts: a folder, or a file in one. Without it the shell starts in the user's documents. */
interface DialogStart {
  title?: string;
  defaultPath?: string;
}

export interface OpenDialogOptions extends DialogStart {
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions extends DialogStart {
  filters?: DialogFilter[];
}

/** A chosen path, a list of paths when several may be chosen, or null when cancelled. */
export function openFileDialog(options: OpenDialogOptions): Promise<string | string[] | null> {
  return invokeCommand('plugin:dialog|open', { options });
}

/** The chosen path, or null when cancelled. */
export function saveFileDialog(options: SaveDialogOptions): Promise<string | null> {
  return invokeCommand('plugin:dialog|save', { options });
}

/** Writes UTF-8 text to the path the save dialog has just returned (the shell refuses any other). */
export async function writeTextFile(path: string, contents: string): Promise<void> {
  await invokeCommand('plugin:fs|write_text_file', { path, contents });
}

/** Opens one of the installation's folders in the system's file browser. */
export async function openPath(path: string): Promise<void> {
  await invokeCommand('plugin:opener|open_path', { path });
}
