export interface WizardStepText {
  label: string;
  eyebrow: string;
  heading: string;
  lead: string;
}

/** Label, eyebrow, heading and lead of each step; the last step's lead is built from the draft. */
export const wizardSteps: readonly WizardStepText[] = [
  {
    label: 'Shop',
    eyebrow: 'YOUR BUSINESS',
    heading: 'Tell Tolvane about the shop',
    lead: 'This information appears on receipts and customer messages.',
  },
  {
    label: 'Hours',
    eyebrow: 'NORMAL WEEK',
    heading: 'Set business hours',
    lead: 'You can still add closures, vacations, breaks, and overrides later.',
  },
  { label: 'Staff', eyebrow: 'YOUR TEAM', heading: 'Add initial staff', lead: 'At least one Owner / Admin is required.' },
  {
    label: 'Services',
    eyebrow: 'SERVICE CATALOG',
    heading: 'Choose initial services',
    lead: 'Start with these grooming-shop defaults, edit them, or add your own.',
  },
  {
    label: 'Backups',
    eyebrow: 'DATA PROTECTION',
    heading: 'Choose backup preferences',
    lead: 'Tolvane will only show automatic backups as active after the installed adapter confirms a durable save.',
  },
  { label: 'Finish', eyebrow: 'READY TO BEGIN', heading: 'How would you like to start?', lead: '' },
];

export function finishLead(staffCount: number, serviceCount: number): string {
  const staff = `${staffCount} staff member${staffCount === 1 ? '' : 's'}`;
  return `Your shop, hours, ${staff}, and ${serviceCount} services are ready.`;
}
