import { Check } from 'lucide-react';
import { wizardSteps } from './wizardSteps';

/** The six steps with the earlier ones marked complete, and a bar filled to the current one. */
export function StepProgress({ step }: { step: number }) {
  const shown = step + 1;
  return (
    <div className="first-run-progress">
      <ol className="first-run-progress__steps">
        {wizardSteps.map(({ label }, index) => {
          const state = index < step ? 'is-complete' : index === step ? 'is-active' : '';
          return (
            <li key={label} className={`first-run-progress__step ${state}`} aria-current={index === step ? 'step' : undefined}>
              <span className="first-run-progress__marker" aria-hidden="true">
                {index < step ? <Check size={14} strokeWidth={3} /> : index + 1}
              </span>
              <span className="first-run-progress__text">
                <span className="first-run-progress__number">Step {index + 1}</span>
                <span className="first-run-progress__label">{label}</span>
              </span>
              {index < step && <span className="sr-only"> (complete)</span>}
            </li>
          );
        })}
      </ol>
      <div
        className="first-run-progress__bar"
        role="progressbar"
        aria-label="Setup progress"
        aria-valuemin={0}
        aria-valuemax={wizardSteps.length}
        aria-valuenow={shown}
      >
        <span style={{ width: `${(shown / wizardSteps.length) * 100}%` }} />
      </div>
    </div>
  );
}
