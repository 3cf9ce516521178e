import type { ReactNode } from 'react';

interface StepFrameProps {
  number: number;
  title: string;
  line: string;
  children: ReactNode;
  footer?: ReactNode;
}

/** One wizard step: its numbered heading, its body and its footer of moves. */
export function StepFrame({ number, title, line, children, footer }: StepFrameProps) {
  const headingId = `import-step-${number}-title`;
  return (
    <section className="import-step" aria-labelledby={headingId}>
      <header className="import-step__heading">
        <span className="import-step__number" aria-hidden="true">
          {number}
        </span>
        <div>
          <h2 id={headingId}>{title}</h2>
          <p>{line}</p>
        </div>
      </header>
      <div className="import-step__body">{children}</div>
      {footer && <footer className="import-step__footer">{footer}</footer>}
    </section>
  );
}

interface StepMovesProps {
  backLabel: string;
  nextLabel: string;
  canGoNext: boolean;
  onBack: () => void;
  onNext: () => void;
}

/** The back button and the gated move to the next step. */
export function StepMoves({ backLabel, nextLabel, canGoNext, onBack, onNext }: StepMovesProps) {
  return (
    <>
      <button type="button" className="button button--quiet" onClick={onBack}>
        {backLabel}
      </button>
      <button type="button" className="button button--primary" disabled={!canGoNext} onClick={onNext}>
        {nextLabel}
      </button>
    </>
  );
}
