/** The card of a visit in the book, in either view: the control it was opened from in the inspector. */
export const appointmentCard = (appointmentId: string) =>
  document.querySelector<HTMLElement>(`[data-appointment-id=${JSON.stringify(appointmentId)}]`);
