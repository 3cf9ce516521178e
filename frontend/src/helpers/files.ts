// Saving a text file and choosing photos. Screens load this module on first
// use. Inside the desktop shell they go through the shell's dialogs; in a plain
// browser a save becomes a download and there are no photos to choose.
import { invokeCommand, isDesktopShell } from '../runtime/bridge';
import { readRuntimeInformation } from '../runtime/runtimeInformation';
import { openFileDialog, saveFileDialog, writeTextFile } from '../runtime/shellCommands';

/** `name` inside `folder`, with the folder's own separator. */
function pathInFolder(folder: string, name: string): string {
  const separator = folder.includes('\\') && !folder.includes('/') ? '\\' : '/';
  return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

/**
 * Where the save dialog starts: the file name in the shop's exports folder.
 * Without that folder the bare name is passed, and the shell starts in the
 * user's documents.
 */
async function saveDialogStart(fileName: string): Promise<string> {
  try {
    return pathInFolder(readRuntimeInformation(await invokeCommand('runtime_information')).exportDirectory, fileName);
  } catch {
    return fileName;
  }
}

/**
 * Saves `contents` as UTF-8 text: on the desktop to the file chosen in the save
 * dialog titled `title`, in a plain browser as a download of `fileName`.
 * Answers where the file went (the chosen path, or the download's name), or
 * null when the user cancelled.
 */
export async function saveTextFile(
  fileName: string,
  contents: string,
  extension: string,
  filterName: string,
  title: string,
): Promise<string | null> {
  if (!isDesktopShell()) {
    offerDownload(fileName, contents);
    return fileName;
  }
  const chosen = await saveFileDialog({
    title,
    defaultPath: await saveDialogStart(fileName),
    filters: [{ name: filterName, extensions: [extension] }],
  });
  if (chosen === null || chosen === undefined) return null;
  await writeTextFile(chosen, contents);
  return chosen;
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
