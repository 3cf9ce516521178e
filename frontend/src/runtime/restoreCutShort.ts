// What this start of Tolvane found of a restore that a crash or a power cut
// had cut short, as the runtime information says: one whose swap it undid,
// putting back the shop data from before it, or one that had stopped before
// it replaced anything.
import { expectRecord, fieldValue } from './answerFields';
import { invokeCommand, isDesktopShell } from './bridge';

export type RestoreCutShort = 'rolledBack' | 'stoppedBeforeSwap';

/** None in a plain browser, where nothing is ever restored. */
export async function restoreCutShortAtStart(): Promise<RestoreCutShort | null> {
  if (!isDesktopShell()) return null;
  const record = expectRecord(await invokeCommand('runtime_information'), 'runtime information');
  if (fieldValue(record, 'restoreRolledBack') === true) return 'rolledBack';
  if (fieldValue(record, 'restoreStoppedBeforeSwap') === true) return 'stoppedBeforeSwap';
  return null;
}
