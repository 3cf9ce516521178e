// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import stepsText from '../../../../tests/shared_cases/backup_steps.json?raw';
import type { BackupActivity, BackupStage } from '../../runtime/backupRecords';
import { BackupProgress, SafetyBackupStep } from './BackupProgress';

// The steps' words, shared with the window shown while the program closes after its backup on exit.
const steps = (JSON.parse(stepsText) as { steps: { stage: BackupStage; sentence: string; barFilled: boolean }[] }).steps;

describe('a running backup’s step', () => {
  // The Backups screen shows BackupProgress; the import wizard and the restore dialog show SafetyBackupStep.
  const shownBy = {
    'the Backups screen': (activity: BackupActivity) => <BackupProgress activity={activity} />,
    'a safety backup': (activity: BackupActivity) => <SafetyBackupStep activity={activity} />,
  };

  for (const [where, show] of Object.entries(shownBy)) {
    it.each(steps)(`is worded alike in ${where} while $stage`, ({ stage, sentence, barFilled }) => {
      render(show({ running: true, kind: 'pre_import', stage, bytesDone: 40, bytesTotal: 40 }));
      expect(screen.getByText(sentence)).toBeTruthy();
      const bar = screen.getByRole('progressbar', { name: 'Backup progress' });
      expect(bar.hasAttribute('value')).toBe(barFilled);
    });
  }
});
