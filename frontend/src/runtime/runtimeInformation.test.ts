import { describe, expect, it } from 'vitest';
import { readRuntimeInformation } from './runtimeInformation';

const camelAnswer = {
  version: '0.1.0',
  dataDirectory: '/data',
  databasePath: '/data/tolvane.sqlite3',
  attachmentsDirectory: '/data/attachments',
  backupDirectory: '/data/backups',
  exportDirectory: '/data/exports',
  importDirectory: '/data/imports',
  logsDirectory: '/logs',
  schemaVersion: 5,
};

const snakeAnswer = {
  version: '0.1.0',
  data_directory: '/data',
  database_path: '/data/tolvane.sqlite3',
  attachments_directory: '/data/attachments',
  backup_directory: '/data/backups',
  export_directory: '/data/exports',
  import_directory: '/data/imports',
  logs_directory: '/logs',
  schema_version: 5,
};

describe('readRuntimeInformation', () => {
  it('reads snake_case keys the same as camelCase keys, and a null camelCase key falls back', () => {
    expect(readRuntimeInformation(camelAnswer)).toEqual(camelAnswer);
    expect(readRuntimeInformation(snakeAnswer)).toEqual(camelAnswer);
    expect(readRuntimeInformation({ ...snakeAnswer, schemaVersion: null })).toEqual(camelAnswer);
  });

  it.each([
    ['a text schema version', { ...camelAnswer, schemaVersion: '5' }, 'Tolvane received an invalid schemaVersion value.'],
    ['an infinite schema version', { ...camelAnswer, schemaVersion: Infinity }, 'Tolvane received an invalid schemaVersion value.'],
    ['a missing logs folder', { ...camelAnswer, logsDirectory: undefined }, 'Tolvane received an invalid logsDirectory value.'],
    ['a numeric data folder', { ...camelAnswer, dataDirectory: 7 }, 'Tolvane received an invalid dataDirectory value.'],
    ['a text answer', 'ready', 'Tolvane received an invalid runtime information response.'],
    ['a list answer', [camelAnswer], 'Tolvane received an invalid runtime information response.'],
    ['no answer', null, 'Tolvane received an invalid runtime information response.'],
  ])('refuses %s', (_case, answer, sentence) => {
    expect(() => readRuntimeInformation(answer)).toThrow(sentence);
  });
});
