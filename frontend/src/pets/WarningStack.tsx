import { AlertTriangle, Plus } from 'lucide-react';
import { useState } from 'react';
import { useSubmission } from '../components/useSubmission';
import { ConfirmationCard } from '../components/ConfirmationCard';
import { titleCaseCode } from '../helpers/dates';
import type { Pet, PetWarning } from '../repository/records';
import { activeWarnings, shownLabel } from './warningTypes';

interface WarningStackProps {
  pet: Pet;
  onAdd: () => void;
  /** Resolves once the warning is cleared; a failure is shown on the card and passed on. */
  onClear: (warning: PetWarning) => Promise<void>;
}

/** The pet's active warnings first of all, each cleared only after a confirmation. */
export function WarningStack({ pet, onAdd, onClear }: WarningStackProps) {
  const [clearing, setClearing] = useState<PetWarning>();
  const { busy, error, setError, submit } = useSubmission();
  const clear = (warning: PetWarning) =>
    submit(async () => {
      await onClear(warning);
      setClearing(undefined);
    });
  return (
    <section className="warning-stack" aria-label="Active pet warnings">
      {activeWarnings(pet.warnings).map((warning) => (
        <div key={warning.id} className={`warning-banner pet-warning-banner pet-warning-banner--${warning.severity}`} role={warning.severity === 'critical' ? 'alert' : 'status'}>
          <AlertTriangle size={17} aria-hidden="true" />
          <div className="warning-banner__text">
            <strong>{shownLabel(warning)}</strong>
            {warning.details && <span>{warning.details}</span>}
          </div>
          <span className="warning-banner__severity">{titleCaseCode(warning.severity)}</span>
          <button
            type="button"
            className="button button--quiet"
            aria-label={`Clear ${shownLabel(warning)} warning`}
            onClick={() => {
              setError(undefined);
              setClearing(warning);
            }}
          >
            Clear
          </button>
        </div>
      ))}
      <button type="button" className="button" onClick={onAdd}>
        <Plus size={15} aria-hidden="true" /> Add warning
      </button>
      {clearing !== undefined && (
        <ConfirmationCard
          title={`Clear ${shownLabel(clearing)} warning?`}
          confirmLabel="Clear warning"
          cancelLabel="Keep warning"
          busy={busy}
          busyLabel="Clearing…"
          {...(error === undefined ? {} : { error })}
          onCancel={() => setClearing(undefined)}
          onConfirm={() => void clear(clearing)}
        >
          <p>
            {shownLabel(clearing)} will no longer show for {pet.name} during booking, check-in, grooming, and checkout.
            A cleared warning cannot be turned back on; add a new one if it is needed again.
          </p>
        </ConfirmationCard>
      )}
    </section>
  );
}
