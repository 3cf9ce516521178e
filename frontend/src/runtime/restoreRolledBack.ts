// Whether this start of Tolvane put back the shop data from before a restore
// that a crash or a power cut had cut short, as the runtime information says.
import { expectRecord, fieldValue } from './answerFields';
import { invokeCommand, isDesktopShell } from './bridge';

/** False in a plain browser, where nothing is ever restored. */
export async function restoreRolledBackAtStart(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  const record = expectRecord(await invokeCommand('runtime_information'), 'runtime information');
  return fieldValue(record, 'restoreRolledBack') === true;
}
