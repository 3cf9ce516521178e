import { Check } from 'lucide-react';
import type { WizardStep } from './useCsvImportWizard';

const steps: ReadonlyArray<[WizardStep, string]> = [
  ['select', 'Select file'],
  ['map', 'Map columns'],
  ['validate', 'Validate'],
  ['review', 'Review'],
  ['complete', 'Results'],
];

export function ImportProgress({ step }: { step: WizardStep }) {
  const current = steps.findIndex(([value]) => value === step);
  return (
    <nav className="import-progress" aria-label="Import progress">
      <ol>
        {steps.map(([value, label], index) => {
          const state = index < current ? 'is-complete' : index === current ? 'is-active' : '';
          return (
            <li key={value} className={`import-progress__step ${state}`} aria-current={index === current ? 'step' : undefined}>
              <span className="import-progress__marker" aria-hidden="true">
                {index < current ? <Check size={13} strokeWidth={3} /> : index + 1}
              </span>
              <span>{label}</span>
              {index < current && <span className="sr-only"> (complete)</span>}
            </li>
          );
        })}
      </ol>
    </nav>
  );
}
