import type { PetWarning, WarningType } from '../repository/records';

/** The warning types in the order offered, with the label each suggests. */
export const warningTypes: ReadonlyArray<[WarningType, string]> = [
  ['bite_warning', 'Bite warning'],
  ['diabetic', 'Diabetic'],
  ['seizure_history', 'Seizure history'],
  ['skin_condition', 'Skin condition'],
  ['senior_pet', 'Senior pet'],
  ['difficult_handling', 'Difficult handling'],
  ['special_handling', 'Special handling'],
  ['allergy', 'Allergy'],
  ['other', 'Other'],
];

export const warningTypeLabel = (type: WarningType) => warningTypes.find(([each]) => each === type)?.[1] ?? 'Other';

/** Labels are kept as typed and shown in capitals. */
export const shownLabel = (warning: Pick<PetWarning, 'label'>) => warning.label.toUpperCase();

export const activeWarnings = (warnings: readonly PetWarning[]) => warnings.filter((warning) => warning.active);
