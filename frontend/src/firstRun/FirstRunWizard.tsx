export interface FirstRunWizardProps {
  onComplete: () => void;
  onImportRequested: () => void;
}

/**
 * The first-run setup. Its steps arrive with the setup feature; until then the
 * screen shows its title and start-up keeps a fresh shop here.
 */
export function FirstRunWizard(_props: FirstRunWizardProps) {
  return (
    <main className="first-run-page">
      <h1 className="first-run-page__title">Set up your shop</h1>
    </main>
  );
}
