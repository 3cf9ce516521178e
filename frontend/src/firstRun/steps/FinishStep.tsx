import { DatabaseZap, FileUp, Sparkles } from 'lucide-react';
import type { LaunchMode } from '../firstRunTypes';

const launchCards: ReadonlyArray<{
  mode: LaunchMode;
  title: string;
  busy: string;
  text: string;
  mark?: string;
  Icon: typeof FileUp;
}> = [
  { mode: 'fresh', title: 'Start Fresh', busy: 'Preparing…', text: 'Open Tolvane with the shop setup and no customer records.', Icon: DatabaseZap },
  {
    mode: 'import',
    title: 'Import Existing Data',
    busy: 'Preparing importer…',
    text: 'Save setup, create a safety backup, then open CSV mapping.',
    mark: 'EXISTING SHOP',
    Icon: FileUp,
  },
  { mode: 'demo', title: 'Load Demo Shop', busy: 'Loading demo…', text: 'Explore realistic fictional clients, pets, visits, and transactions.', Icon: Sparkles },
];

interface FinishStepProps {
  launching: LaunchMode | undefined;
  onLaunch: (mode: LaunchMode) => void;
}

export function FinishStep({ launching, onLaunch }: FinishStepProps) {
  return (
    <div className="first-run-launch-options">
      {launchCards.map(({ mode, title, busy, text, mark, Icon }) => (
        <button
          key={mode}
          type="button"
          className={mark === undefined ? 'first-run-launch-card' : 'first-run-launch-card first-run-launch-card--recommended'}
          disabled={launching !== undefined}
          aria-labelledby={`first-run-launch-${mode}`}
          aria-describedby={`first-run-launch-${mode}-text`}
          onClick={() => onLaunch(mode)}
        >
          {mark !== undefined && <span className="first-run-launch-card__mark">{mark}</span>}
          <span className="settings-card__icon first-run-launch-card__icon" aria-hidden="true">
            <Icon size={20} />
          </span>
          <span id={`first-run-launch-${mode}`} className="first-run-launch-card__title">
            {launching === mode ? busy : title}
          </span>
          <span id={`first-run-launch-${mode}-text`} className="first-run-launch-card__text">
            {text}
          </span>
        </button>
      ))}
    </div>
  );
}
