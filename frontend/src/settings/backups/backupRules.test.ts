import { describe, expect, it } from 'vitest';
import { automaticBackupState } from './automaticBackupState';
import { isRestoreConfirmed, readGenerations } from './backupRules';
import { formatBackupSize } from './backupSize';

describe('formatBackupSize', () => {
  it.each([
    [undefined, '—'],
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.00 KB'],
    [1536, '1.50 KB'],
    [10 * 1024, '10.0 KB'],
    [1024 * 1024 - 1, '1024.0 KB'],
    [1024 * 1024, '1.00 MB'],
    [2_400_001, '2.29 MB'],
    [15.5 * 1024 ** 3, '15.5 GB'],
    [3 * 1024 ** 4, '3.00 TB'],
    // TB is the largest unit: beyond it the number grows instead.
    [2048 * 1024 ** 4, '2048.0 TB'],
  ])('%s bytes read %s', (bytes, text) => {
    expect(formatBackupSize(bytes)).toBe(text);
  });
});

describe('readGenerations', () => {
  it.each([
    ['2', 2],
    ['365', 365],
    ['30', 30],
    ['2.0', 2],
    ['1', undefined],
    ['366', undefined],
    ['', undefined],
    ['0', undefined],
    ['-5', undefined],
    ['7.5', undefined],
    ['seven', undefined],
  ])('%j gives %s', (text, generations) => {
    expect(readGenerations(text)).toBe(generations);
  });
});

describe('isRestoreConfirmed', () => {
  it.each([
    [true, 'RESTORE', true],
    [true, 'restore ', true],
    [true, '  Restore', true],
    [true, 'RESTORES', false],
    [true, 'RE STORE', false],
    [true, '', false],
    [false, 'RESTORE', false],
  ])('ticked %s with %j: %s', (acknowledged, text, allowed) => {
    expect(isRestoreConfirmed(acknowledged, text)).toBe(allowed);
  });
});

describe('automaticBackupState', () => {
  it.each([
    ['unsaved', 'native', 'daily', 'pending', 'Changes not saved'],
    ['unsaved', 'demo', 'disabled', 'pending', 'Changes not saved'],
    ['saved-session', 'native', 'daily', 'demo', 'Not active on this computer'],
    ['saved-durable', 'demo', 'daily', 'demo', 'Not active on this computer'],
    ['saved-durable', 'native', 'disabled', 'off', 'Automatic backups disabled'],
    ['saved-durable', 'native', 'on_exit', 'active', 'Automatic backups active'],
  ] as const)('%s on %s with %s: %s', (state, environment, schedule, tone, title) => {
    expect(automaticBackupState(state, environment, schedule, '14')).toMatchObject({ tone, title });
  });

  it('names the generations as typed', () => {
    expect(automaticBackupState('saved-durable', 'native', 'daily', '14').detail).toBe(
      'Tolvane will keep 14 historical generations.',
    );
  });
});
