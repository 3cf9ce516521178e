// Saving a text file and choosing photos. Screens load this module on first
// use. Inside the desktop shell they go through the shell's dialogs; in a plain
// browser a save becomes a download and there are no photos to choose.
import { isDesktopShell } from '../runtime/bridge';
import { openFileDialog, saveFileDialog, writeTextFile } from '../runtime/shellCommands';

/** True when the file was written (or offered as a download), false when the user cancelled. */
export async function saveTextFile(
  defaultPath: string,
  contents: string,
  extension: string,
  filterName: string,
): Promise<boolean> {
  if (!isDesktopShell()) {
    offerDownload(defaultPath, contents);
    return true;
  }
  const chosen = await saveFileDialog({ defaultPath, filters: [{ name: filterName, extensions: [extension] }] });
  if (chosen === null || chosen === undefined) return false;
  await writeTextFile(chosen, contents);
  return true;
}

function offerDownload(fileName: string, contents: string) {
  const address = URL.createObjectURL(new Blob([contents], { type: 'text/plain;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  link.click();
  // Released once the click has handed the file to the browser's download.
  setTimeout(() => URL.revokeObjectURL(address), 0);
}

export async function choosePhotoFiles(multiple: boolean, title = multiple ? 'Choose photos' : 'Choose a photo'): Promise<string[]> {
  if (!isDesktopShell()) return [];
  const chosen = await openFileDialog({
    multiple,
    directory: false,
    title,
    filters: [{ name: 'Images', extensions: ['jpg', 'jpeg', 'png', 'webp', 'gif'] }],
  });
  if (chosen === null || chosen === undefined) return [];
  return typeof chosen === 'string' ? [chosen] : chosen;
}
