import { ShieldCheck } from 'lucide-react';

/** The wizard's title block, with the demo label when nothing will be kept. */
export function ImportHeader({ demo }: { demo: boolean }) {
  return (
    <header className="import-wizard__header">
      <div>
        <p className="page-eyebrow">DATA MIGRATION</p>
        <h1>Import business data</h1>
        <p>Bring exported CSV records into Tolvane with a safety backup and full report.</p>
      </div>
      <div className="import-header-labels">
        {demo && <span className="import-demo-label">Demo adapters · no data persisted</span>}
        <span className="import-safety-label">
          <ShieldCheck size={15} aria-hidden="true" />
          No changes before confirmation
        </span>
      </div>
    </header>
  );
}
