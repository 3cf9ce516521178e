import type { ReactNode } from 'react';
import { BrandMark } from '../shell/BrandMark';
import type { FirstRunAdapter } from './firstRunTypes';

interface WizardFrameProps {
  adapter: FirstRunAdapter;
  /** The side panel; left out once setup is complete. */
  aside?: ReactNode;
  children: ReactNode;
}

/** The page around the setup: the product header with the adapter's label, the side panel and the content. */
export function WizardFrame({ adapter, aside, children }: WizardFrameProps) {
  return (
    <div className="first-run-page">
      <header className="first-run-brand">
        <BrandMark compact />
        <div className="first-run-brand__text">
          <span className="first-run-brand__name">Tolvane</span>
          <span className="first-run-brand__tagline">Grooming shop management made simple.</span>
        </div>
        <span className={`first-run-brand__adapter first-run-brand__adapter--${adapter.environment}`}>{adapter.label}</span>
      </header>
      <div className={aside === undefined ? 'first-run-shell first-run-shell--single' : 'first-run-shell'}>
        {aside}
        <main className="first-run-content">{children}</main>
      </div>
    </div>
  );
}

export function WizardAside({ children }: { children: ReactNode }) {
  return (
    <aside className="first-run-shell__aside" aria-labelledby="first-run-title">
      <p className="page-eyebrow">FIRST-RUN SETUP</p>
      <h1 id="first-run-title">Set up your shop</h1>
      <p className="first-run-shell__intro">Six short steps, then Tolvane is ready for the front desk.</p>
      {children}
    </aside>
  );
}
