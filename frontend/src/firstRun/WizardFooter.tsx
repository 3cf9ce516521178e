import { ArrowLeft, ArrowRight } from 'lucide-react';
import { stepCount } from './useFirstRunWizard';

interface WizardFooterProps {
  step: number;
  backDisabled: boolean;
  onBack: () => void;
  /** Absent on the last step, which has no "Continue". */
  onContinue?: (() => void) | undefined;
}

export function WizardFooter({ step, backDisabled, onBack, onContinue }: WizardFooterProps) {
  return (
    <footer className="first-run-actions">
      <button type="button" className="button button--quiet" disabled={backDisabled} onClick={onBack}>
        <ArrowLeft size={15} aria-hidden="true" />
        Back
      </button>
      <span className="first-run-actions__count">
        Step {step + 1} of {stepCount}
      </span>
      {onContinue !== undefined && (
        <button type="button" className="button button--primary" onClick={onContinue}>
          Continue
          <ArrowRight size={15} aria-hidden="true" />
        </button>
      )}
    </footer>
  );
}
