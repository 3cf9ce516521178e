import { expectRecord, readNumber, readText } from './answerFields';

/** The page's form of the `runtime_information` answer. */
export interface RuntimeInformation {
  version: string;
  dataDirectory: string;
  databasePath: string;
  attachmentsDirectory: string;
  backupDirectory: string;
  exportDirectory: string;
  importDirectory: string;
  logsDirectory: string;
  schemaVersion: number;
}

export function readRuntimeInformation(answer: unknown): RuntimeInformation {
  const record = expectRecord(answer, 'runtime information');
  return {
    version: readText(record, 'version'),
    dataDirectory: readText(record, 'dataDirectory'),
    databasePath: readText(record, 'databasePath'),
    attachmentsDirectory: readText(record, 'attachmentsDirectory'),
    backupDirectory: readText(record, 'backupDirectory'),
    exportDirectory: readText(record, 'exportDirectory'),
    importDirectory: readText(record, 'importDirectory'),
    logsDirectory: readText(record, 'logsDirectory'),
    schemaVersion: readNumber(record, 'schemaVersion'),
  };
}
